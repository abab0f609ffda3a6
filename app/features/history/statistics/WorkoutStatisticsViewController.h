#pragma once

#include "app/screenkit/links/FeatureScreenLinks.h"
#include "app/services/coaching/VideoPlayerDelegate.h"
#include "app/screenkit/postworkout/KovaWorkoutBasePopModalViewController.h"
#include "app/screenkit/widgets/ShareTypeButton.h"
#include "app/services/history/GpsRoutePoint.h"
#include "platform/views/ActionSheet.h"

#include <QPointer>
#include <QVariantMap>

#include <optional>

class ExerciseStatisticsViewProtocol;
class GPSRouteGenerator;
class PauseEventRecord;
class QLabel;

namespace platform::ui {
class Button;
class ImageView;
} // namespace platform::ui

// The finished workout's figures right after the run: distance, time,
// calories, a message, the route panel and who may see the workout. The log
// button saves the entries, moves on to the completion screen (or straight
// to the badges after a quit-and-save) and uploads the log when it can.
// Pushed with the navigation bar hidden; set the log first.
class WorkoutStatisticsViewController : public KovaWorkoutBasePopModalViewController,
                                        public VideoPlayerDelegate,
                                        public platform::ui::ActionSheetDelegate,
                                        public WorkoutStatisticsOpening
{
    Q_OBJECT

public:
    // The statistics panel's interface (NibRegistry).
    static inline const QString kPanelNibName = QStringLiteral("ExerciseStatisticGPSView");
    static inline const QString kNotFinishedMessage = QStringLiteral("You haven't finished this workout yet.");
    static inline const QString kWalkingTimeKey = QStringLiteral("WalkingTotalTime");
    static inline const QString kRunningTimeKey = QStringLiteral("RuningTotalTime");
    // Where the completion screen is registered (StoryboardRegistry).
    static inline const QString kCompleteStoryboard = QStringLiteral("WorkoutStoryboard");
    static inline const QString kCompleteIdentifier = QStringLiteral("WorkoutCompleteViewController");

    enum ShareType {
        ShareTypeFriends = ShareTypeButton::Friends,
        ShareTypePublic = ShareTypeButton::Public,
        ShareTypePrivate = ShareTypeButton::Private
    };

    WorkoutStatisticsViewController();
    // Under WorkoutStatisticsOpening's names, for the workout to open.
    static void registerInStoryboard();
    ~WorkoutStatisticsViewController() override;

    bool needShowCompleteVideo() const { return m_needShowCompleteVideo; }
    void setNeedShowCompleteVideo(bool value) override { m_needShowCompleteVideo = value; }
    // Seconds walked and run ("WalkingTotalTime", "RuningTotalTime"), for
    // the calorie figure when the log has none.
    std::optional<QVariantMap> exerciseTimeStatisticDic() const { return m_exerciseTimeStatisticDic; }
    void setExerciseTimeStatisticDic(std::optional<QVariantMap> dic) override { m_exerciseTimeStatisticDic = std::move(dic); }
    unsigned shareType() const { return m_shareType; }

    // The log button: save, move on, upload.
    void logWorkout();
    // The "Share with" choice.
    void changeShareType();
    void actionSheetClickedButtonAtIndex(platform::ui::ActionSheet &sheet, int buttonIndex) override;
    void updateUIForShareType(unsigned type);
    // Takes the panel's message and saves the log.
    void saveWorkoutInfo();
    void refreshStatisticsView();
    // The panel's figures; a key is left out when its value is missing.
    QVariantMap statisticsDicForWorkoutLog(const LogPtr &log);
    // The calorie text, rounded as every screen shows a run's calories;
    // stores calories computed from the exercise times.
    QString calculateCaloriesForWorkoutLog(const LogPtr &log);
    void setCalories(double calories, const LogPtr &log);
    void goToEditDistancePage();
    void goToWorkoutComplete();
    void goToEditWeight();
    QList<GpsRoutePoint> getRoutePoints() const;
    bool needShowMap() const { return !getRoutePoints().isEmpty(); }

    void keyboardWillShown(const QVariantMap &userInfo);
    void keyboardWillHidden(const QVariantMap &userInfo);
    void didCompletePlayback(VideoPlayer &player) override;

    QWidget *workoutStatisticView() const { return m_panel; }
    ExerciseStatisticsViewProtocol *panel() const;
    QLabel *workoutNameLabel() const { return m_workoutNameLabel; }
    platform::ui::ImageView *backgroundImgView() const { return m_backgroundImgView; }
    QWidget *topView() const { return m_topView; }
    QWidget *bottomView() const { return m_bottomView; }
    platform::ui::Button *logWorkoutBtn() const { return m_logWorkoutBtn; }
    platform::ui::Button *notLoginLogWorkoutBtn() const { return m_notLoginLogWorkoutBtn; }
    ShareTypeButton *shareTypeButton() const { return m_shareTypeButton; }
    platform::ui::ImageView *shareTypeImgView() const { return m_shareTypeButton->imageView(); }
    QLabel *shareTypeLabel() const { return m_shareTypeButton->label(); }
    std::shared_ptr<VideoPlayer> videoPlayer() const { return m_videoPlayer; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void buildPanel();
    void playCompleteVideo();
    void moveView(int y);

    bool m_needShowCompleteVideo = false;
    std::optional<QVariantMap> m_exerciseTimeStatisticDic;
    unsigned m_shareType = ShareTypeFriends;
    // The visibility shown, written into the log by saveWorkoutInfo.
    std::optional<QString> m_chosenVisibility;
    std::shared_ptr<VideoPlayer> m_videoPlayer;

    platform::ui::ImageView *m_backgroundImgView = nullptr;
    QLabel *m_workoutNameLabel = nullptr;
    QWidget *m_topView = nullptr;
    QPointer<QWidget> m_panel;
    QWidget *m_bottomView = nullptr;
    ShareTypeButton *m_shareTypeButton = nullptr;
    platform::ui::Button *m_logWorkoutBtn = nullptr;
    platform::ui::Button *m_notLoginLogWorkoutBtn = nullptr;
};

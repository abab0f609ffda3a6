#pragma once

#include "app/screenkit/postworkout/KovaWorkoutBasePopModalViewController.h"
#include "platform/ui/PhotoShareDialog.h"

#include <QPointF>
#include <QPointer>
#include <QStringList>

#include <optional>

class KovaCircleProgressView;
class QLabel;

namespace platform::ui {
class Button;
class ImageView;
} // namespace platform::ui

// What a finished workout completed.
enum CompleteType { CompleteTypeFreeRun = 0, CompleteTypeIndividual = 1, CompleteTypeEntire = 2 };

// The congratulation after a plan workout (with a ring over the plan) or,
// once, after the whole plan; a free run shows neither panel. Shares a
// screenshot and reports the workout's end time to the web service; its
// close button starts the closing chain. Registered as "WorkoutStoryboard" /
// "WorkoutCompleteViewController".
class WorkoutCompleteViewController : public KovaWorkoutBasePopModalViewController,
                                      public platform::ui::PhotoShareDialogDelegate
{
    Q_OBJECT

public:
    static inline const QString kStoryboard = QStringLiteral("WorkoutStoryboard");
    static inline const QString kIdentifier = QStringLiteral("WorkoutCompleteViewController");
    static inline const QString kCompleteAllWorkoutKey = QStringLiteral("kUserCompleteAllWorkout");
    static inline const QString kShareFailedMessage = QStringLiteral("Server is not responding, please try again.");

    // Registers the screen under its storyboard names.
    static void registerInStoryboard();

    unsigned type() const { return m_type; }
    CompleteType retrieveCurrentCompleteType();
    // Whether this completion finishes the plan for the first time; marks
    // it shown when it does.
    bool isUserCompleteAllWorkoutFirstTime();
    // The plan item's name split at single spaces when it has four parts.
    std::optional<QStringList> workoutDateInformationForIndex(int index) const;

    void updateUI();
    void configCommonUI();
    void configEntireUI();
    // The whole-plan text in lines of about one width for the label's width.
    void breakCongratulationLines();
    void configIndividualUI();
    // The free run's panel: greeting, "You’ve finished your Free Run!" and
    // the run's distance and time, without the plan's ring or Share.
    void configFreeRunUI();
    void updateEndPointImageView();
    static QPointF pointForTrapezoidWithAngle(float angle, double radius, const QPointF &center);
    // The greeting over the two labels: {greatJob, userName}.
    static QPair<QString, QString> greetingTexts(bool signedIn, const QString &firstName, const QString &lastName,
                                                 const QFont &font, double width);

    void shareScreenshot();
    void workoutCompleteButtonPressed();
    void hideUIElementsForShare(bool hide);
    void updateWorkoutTimestamp();

    void photoShareDidComplete() override;
    void photoShareDidFail(const platform::Error &error) override;

    QLabel *bannerHeaderLabel() const { return m_bannerHeaderLabel; }
    platform::ui::Button *completeBtn() const { return m_completeBtn; }
    QWidget *individualCompleteCoverView() const { return m_individualCover; }
    KovaCircleProgressView *progressView() const { return m_progressView; }
    QLabel *weekTitleLabel() const { return m_weekTitleLabel; }
    QLabel *trophyDayLabel() const { return m_trophyDayLabel; }
    QLabel *greatJobLabel() const { return m_greatJobLabel; }
    QLabel *greatJobUserNameLabel() const { return m_greatJobUserNameLabel; }
    QLabel *individualDesLabel() const { return m_individualDesLabel; }
    QLabel *freeRunFiguresLabel() const { return m_freeRunFiguresLabel; }
    platform::ui::Button *individualShareButton() const { return m_individualShareButton; }
    QWidget *entireCompleteCoverView() const { return m_entireCover; }
    platform::ui::ImageView *badgeImageView() const { return m_badgeImageView; }
    QLabel *congratulationLabel() const { return m_congratulationLabel; }
    platform::ui::Button *entireShareButton() const { return m_entireShareButton; }
    QWidget *completeCommonView() const { return m_completeCommonView; }
    platform::ui::ImageView *appIconImgView() const { return m_appIconImgView; }
    QLabel *appNameLabel() const { return m_appNameLabel; }
    platform::ui::Button *completeDismissButton() const { return m_completeDismissButton; }
    platform::ui::ImageView *progressEndImgView() const { return m_progressEndImgView; }
    float progress() const { return m_progress; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void logAnalyticsEvent(const QString &name);
    // "Great Job!", or with the signed-in user's name (greetingTexts).
    void showGreeting();

    unsigned m_type = CompleteTypeFreeRun;
    bool m_isBgViewUpdated = false;
    float m_progress = 0;

    QLabel *m_bannerHeaderLabel = nullptr;
    platform::ui::Button *m_completeBtn = nullptr;
    QWidget *m_individualCover = nullptr;
    KovaCircleProgressView *m_progressView = nullptr;
    QLabel *m_weekTitleLabel = nullptr;
    QLabel *m_trophyDayLabel = nullptr;
    QLabel *m_greatJobLabel = nullptr;
    QLabel *m_greatJobUserNameLabel = nullptr;
    QLabel *m_individualDesLabel = nullptr;
    QLabel *m_freeRunFiguresLabel = nullptr;
    platform::ui::Button *m_individualShareButton = nullptr;
    QWidget *m_entireCover = nullptr;
    platform::ui::ImageView *m_badgeImageView = nullptr;
    QLabel *m_congratulationLabel = nullptr;
    QString m_congratulationText; // set while the whole-plan panel shows
    platform::ui::Button *m_entireShareButton = nullptr;
    QWidget *m_completeCommonView = nullptr;
    platform::ui::ImageView *m_appIconImgView = nullptr;
    QLabel *m_appNameLabel = nullptr;
    platform::ui::Button *m_completeDismissButton = nullptr;
    QPointer<platform::ui::ImageView> m_progressEndImgView;
};

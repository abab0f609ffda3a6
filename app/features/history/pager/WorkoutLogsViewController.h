#pragma once

#include "app/features/history/logtab/WorkoutLogStatistics.h"
#include "app/features/history/pager/UpdateLogProtocol.h"
#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"
#include "platform/tables/PagingCollectionView.h"
#include "platform/tables/ScrollViewDelegate.h"
#include "platform/views/AlertView.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/PageControl.h"

#include <QImage>
#include <QLabel>
#include <QList>
#include <QPointer>

#include <memory>

class WorkoutLogRecord;
class WorkoutLogDetailCollectionViewCell;

// The completed logs of one workout index (plan day 0-26, 27 free runs) as
// horizontal pages, newest first, opened on the log the Log tab's row
// stood for. From a page the user shares a picture of it, deletes its log
// (on the server first when signed in), edits its message and visibility
// or its distance, and opens its high fives and comments.
//
// Every action works on the log it started on: a delete answered after the
// user swiped removes the log it asked about, and an answer after the
// screen has gone changes nothing. The pages follow the store: when
// "NOTIF_WorkoutsChanged" arrives they reload, and the screen pops when its
// index has no log left, so a log deleted elsewhere is never saved or
// uploaded from here. Only the pages in sight read route bytes.
class WorkoutLogsViewController : public KovaTrainerBackgroundViewController,
                                  public platform::ui::PagingCollectionViewDataSource,
                                  public platform::ui::PagingCollectionViewDelegate,
                                  public platform::ui::ScrollViewDelegate,
                                  public platform::ui::AlertViewDelegate,
                                  public UpdateLogProtocol
{
    Q_OBJECT
public:
    using LogPtr = std::shared_ptr<WorkoutLogRecord>;

    static inline const QString kDeleteTitle = QStringLiteral("Delete Workout");
    static inline const QString kDeleteMessage = QStringLiteral("Are you sure you want to delete this workout?");
    static inline const QString kCannotDeleteTitle = QStringLiteral("Cannot delete");
    static inline const QString kCannotDeleteMessage = QStringLiteral(
        "You have set the app to sync your data, and you are not connected to the internet.  Please try again when "
        "you have internet access.");
    static inline const QString kShareEvent = QStringLiteral("JOURNAL_UPDATE");

    WorkoutLogsViewController();
    ~WorkoutLogsViewController() override;

    // Makes this the screen the Log tab opens a day's runs in.
    static void installAsLogTabPager();

    // Set by the opener before the push.
    int workoutIndex() const { return m_workoutIndex; }
    void setWorkoutIndex(int index);
    int workoutInstance() const { return m_workoutInstance; }
    void setWorkoutInstance(int instance) { m_workoutInstance = instance; }

    const QList<LogPtr> &logsArray() const { return m_logsArray; }
    int currentLogIndex() const { return m_currentLogIndex; }
    LogPtr currentWorkoutLog() const { return m_logsArray.value(m_currentLogIndex); }
    int initialLogIndex() const { return m_initialLogIndex; }
    const WorkoutLogStatistics &statistics() const { return m_statistics; }

    // "Free Run" for 27, else the plan workout's name with "Week" and "Day".
    static QString workoutNameForIndex(int index);
    // "07 MAR 2021"; empty for a log without an end time.
    static QString logDateForWorkout(const LogPtr &log);

    // Actions.
    void back();
    void shareBtnClicked();
    void deleteBtnClicked();
    void showHighFivesForWorkout(const LogPtr &log);
    void showCommentsForWorkout(const LogPtr &log);
    void editMessage();
    void editDistanceForWorkout(const LogPtr &log);
    void userWorkoutLogHasBeenUpdated(const LogPtr &log) override;

    // PagingCollectionView
    int numberOfPages(platform::ui::PagingCollectionView *view) override;
    platform::ui::CollectionViewCell *cellForPage(platform::ui::PagingCollectionView *view, int page) override;
    void willDisplayCell(platform::ui::PagingCollectionView *view, platform::ui::CollectionViewCell *cell,
                         int page) override;
    void alertViewDidDismissWithButtonIndex(platform::ui::AlertView &alert, int buttonIndex) override;
    // The page is the one whose middle the view's middle is over.
    void scrollViewDidScroll(platform::ui::ScrollView *scrollView) override;

    QWidget *customNavigationBar() const { return m_customNavigationBar; }
    platform::ui::Button *backBtn() const { return m_backBtn; }
    platform::ui::Button *deleteLogBtn() const { return m_deleteLogBtn; }
    platform::ui::Button *shareLogBtn() const { return m_shareLogBtn; }
    QLabel *workoutNameLabel() const { return m_workoutNameLabel; }
    QLabel *logDateLabel() const { return m_logDateLabel; }
    platform::ui::ImageView *syncFlagImgView() const { return m_syncFlagImgView; }
    QString syncFlagImageName() const { return m_syncFlagImageName; }
    platform::ui::PagingCollectionView *logsCollectionView() const { return m_logsCollectionView; }
    platform::ui::PageControl *pageControl() const { return m_pageControl; }
    WorkoutLogDetailCollectionViewCell *cellForShownPage() const;
    // The picture the last share offered.
    QImage lastSharedImage() const { return m_lastSharedImage; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void loadLogs();
    void jumpToInitialPage();
    void showCurrentPage();
    void updateForLog(const LogPtr &log);
    void deleteWorkoutOnServer(const LogPtr &log);
    void deleteWorkoutConfirmed(const LogPtr &log);
    void workoutsChanged();
    bool isStored(const LogPtr &log) const;

    int m_workoutIndex = 0;
    int m_workoutInstance = 0;
    QList<LogPtr> m_logsArray;
    int m_currentLogIndex = 0;
    int m_initialLogIndex = -1;
    WorkoutLogStatistics m_statistics;
    // The log the open delete confirmation asks about.
    LogPtr m_logToDelete;
    QImage m_lastSharedImage;
    QString m_syncFlagImageName;

    QPointer<QWidget> m_customNavigationBar;
    QPointer<platform::ui::Button> m_backBtn;
    QPointer<platform::ui::Button> m_deleteLogBtn;
    QPointer<platform::ui::Button> m_shareLogBtn;
    QPointer<QLabel> m_titleLabel;
    QPointer<QLabel> m_workoutNameLabel;
    QPointer<QLabel> m_logDateLabel;
    QPointer<platform::ui::ImageView> m_syncFlagImgView;
    QPointer<platform::ui::PagingCollectionView> m_logsCollectionView;
    QPointer<platform::ui::PageControl> m_pageControl;
};

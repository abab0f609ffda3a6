#pragma once

#include "app/features/history/logtab/KovaLogListDataManager.h"
#include "app/features/history/logtab/KovaLogListHeadView.h"
#include "app/features/history/logtab/LogListHeaderCoverView.h"
#include "app/screenkit/shell/KovaTrainerBackgroundViewController.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/views/AlertView.h"

#include <QLabel>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class KovaJournalAPIManager;
namespace platform::ui {
class TableView;
class View;
}

// The Log tab (tab 0): the title, the paged header (progress, totals and
// the two charts) and the history list of nine weeks and the free runs. A
// run opens its day's pages on that run; "Yes" on a day without a run hands
// the day to the Workout tab; a swipe deletes a run or a whole day, first on
// the server when signed in. The list is rebuilt whole on every appearance
// and on "NOTIF_WorkoutsChanged", even while another tab shows. It reads
// the logs' fields only, never their routes. Main thread only.
class KovaLogListViewController : public KovaTrainerBackgroundViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public platform::ui::AlertViewDelegate
{
    Q_OBJECT
public:
    static inline const QString kIdentifier = QStringLiteral("KovaLogListViewController");
    static inline const QString kWorkoutsChangedNotification = QStringLiteral("NOTIF_WorkoutsChanged");
    static inline const QString kNotCompletedTitle = QStringLiteral("Workout not completed");
    static inline const QString kNotCompletedMessage =
        QStringLiteral("You haven't yet completed this workout.  Would you like to start this workout now?");
    static inline const QString kDeleteAllTitle = QStringLiteral("Delete all");
    static inline const QString kDeleteAllMessage = QStringLiteral("You are deleting all the repeats of this workout.");
    // Added to kDeleteAllMessage, signed in, when a run of the day that
    // another account has not synced yet stays on the device.
    static inline const QString kOtherAccountsRunsStayMessage =
        QStringLiteral("Workouts of another account that are not synced yet will stay on this device.");
    static inline const QString kCannotDeleteTitle = QStringLiteral("Cannot delete");
    static inline const QString kCannotDeleteMessage =
        QStringLiteral("You have set the app to sync your data, and you are not connected to the internet.  "
                       "Please try again when you have internet access.");
    static constexpr int kDeleteAllTag = 100;
    static constexpr int kHeaderHeight = 210;

    // Refreshes the comment totals of the synced logs, then calls `done`
    // (also on failure; never when nothing was asked). Empty: no refresh.
    using CommentTotalsFetcher = std::function<void(std::function<void()> done)>;
    // Installed by the app; tests install a fake.
    static void setCommentTotalsFetcher(CommentTotalsFetcher fetcher);

    // Registers the tab as the "Main" storyboard's "KovaLogListViewController"
    // unless a screen is registered there already.
    static void registerInStoryboard();

    KovaLogListViewController();
    ~KovaLogListViewController() override;

    QLabel *titleLabel() const { return m_titleLabel; }
    platform::ui::TableView *tableView();
    KovaLogListHeadView *headView() const { return m_headView; }
    LogListHeaderCoverView *coverView() const { return m_coverView; }
    platform::ui::View *customNavBgView() const { return m_customNavBgView; }
    // The fillers beside a pinned week header, where the list's 15-point
    // insets leave the background.
    platform::ui::View *sectionAsistantLeftView() const { return m_sectionAsistantLeftView; }
    platform::ui::View *sectionAsistantRightView() const { return m_sectionAsistantRightView; }
    const KovaLogListDataManager::LogList &logListArray() const { return m_logListArray; }
    const std::shared_ptr<KovaLogListModel> &deleteLogListModel() const { return m_deleteLogListModel; }
    QColor colorForHeaderView() const;

    void reloadLogList();
    void processLogList();
    // Deletes the row: locally when signed out, refused offline, else on the
    // server first and locally once the server agreed. A plan-day row takes
    // the day's runs of the signed-in account and nobody's (signed out,
    // nobody's only): another account's runs stay (WorkoutLogAccounts).
    void deleteWorkoutWithlogListModel();

    // TableViewDataSource
    int numberOfSections(platform::ui::TableView *tableView) override;
    int numberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;
    void commitEditingStyle(platform::ui::TableView *tableView, platform::ui::TableViewCellEditingStyle style,
                            const platform::ui::IndexPath &indexPath) override;
    // TableViewDelegate
    double heightForRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    QWidget *viewForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;
    // The pinned header's colour passes from week to week as the last row of
    // a week comes into or leaves the list.
    void willDisplayCell(platform::ui::TableView *tableView, platform::ui::TableViewCell *cell,
                         const platform::ui::IndexPath &indexPath) override;
    void didEndDisplayingCell(platform::ui::TableView *tableView, platform::ui::TableViewCell *cell,
                              const platform::ui::IndexPath &indexPath) override;
    void willBeginEditingRowAtIndexPath(platform::ui::TableView *tableView,
                                        const platform::ui::IndexPath &indexPath) override;
    void didEndEditingRowAtIndexPath(platform::ui::TableView *tableView,
                                     const platform::ui::IndexPath &indexPath) override;
    void scrollViewDidScroll(platform::ui::ScrollView *scrollView) override;
    // AlertViewDelegate: only button 1 ("Yes" / "OK") acts.
    void alertViewClickedButtonAtIndex(platform::ui::AlertView &alert, int index) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void layoutViews();
    std::shared_ptr<KovaLogListModel> modelAt(const platform::ui::IndexPath &indexPath) const;
    // Removes the row's logs from the device: a plan-day row's runs of
    // `account` (the one signed in at the tap) and nobody's; another
    // account's runs of the day stay for that account.
    // Deletes the row's runs from the device: a day's runs of `account`
    // and nobody's, or every account's (nullopt).
    void deleteWorkoutForTableView(const std::shared_ptr<KovaLogListModel> &model, const std::optional<QString> &account);
    // The "Delete all" question for the day of plan index `index`.
    static QString deleteAllMessage(qint32 index);
    void openWorkoutTab(int index);
    void followScrollDirection();
    bool isLastRowOfSection(const platform::ui::IndexPath &indexPath) const;
    void setSectionHeaderColor(int section, const QColor &color);
    void placeSectionAsistantViews(double offsetY);

    QPointer<QLabel> m_titleLabel;
    QPointer<platform::ui::TableView> m_tableView;
    QPointer<KovaLogListHeadView> m_headView;
    QPointer<LogListHeaderCoverView> m_coverView;
    QPointer<platform::ui::View> m_customNavBgView;
    QPointer<platform::ui::View> m_sectionAsistantLeftView;
    QPointer<platform::ui::View> m_sectionAsistantRightView;
    std::unique_ptr<KovaLogListDataManager> m_logListDataManager;
    std::unique_ptr<KovaJournalAPIManager> m_journalAPIManager;
    KovaLogListDataManager::LogList m_logListArray;
    std::shared_ptr<KovaLogListModel> m_deleteLogListModel;
    double m_titleBottom = 40;
    QPointF m_currentTableviewOffset;
    // Whether the list last moved up under the finger (the offset grew).
    bool m_isScrollToTop = false;
    // The next week header to come into view takes the pinned colour.
    bool m_needUpdateSectionHeader = false;
    int m_lastHightlightSection = -1;
    int m_sectionAsistantViewHeight = 0;
    int m_sectionAsistantViewTop = 0;
    // Lets late network answers find out that the screen has gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

/*
 * Gives the Log tab tests a fixture that starts the app's shell over test stores and drives it
 * with mouse events. SetUp puts the shared settings and hooks into a known state, openShell()
 * builds the window and selects the Log tab, and TearDown undoes it in an order that keeps the
 * stores alive until the shell is gone. The lookups go from the tab bar to the navigation stack to
 * the list, so they need an open shell. Helpers that click or switch tabs process events
 * afterwards, so a test can check the result at once.
 */
#pragma once

#include "tests/app/services/sync/SyncTestSupport.h"

#include "app/services/coaching/TrainerManager.h"
#include "app/features/workout/tab/KovaWorkoutViewController.h"
#include "app/features/history/logtab/KovaLogListHeadOverView.h"
#include "app/features/history/logtab/KovaLogListHeadView.h"
#include "app/features/history/logtab/KovaLogListViewController.h"
#include "app/features/history/logtab/LogListDayInstanceTableViewCell.h"
#include "app/features/history/logtab/LogListDayTableViewCell.h"
#include "app/features/history/logtab/LogListSectionHeaderView.h"
#include "app/features/history/logtab/WorkoutLogsScreenFactory.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/program/startup/AppShell.h"
#include "app/screenkit/shell/TabRoots.h"
#include "platform/tables/TableView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace kova::test {

// A screen the fake pager factory makes: remembers what it was opened on.
class FakeLogPager : public platform::ui::ViewController
{
    Q_OBJECT
public:
    FakeLogPager(int index, int instance) : workoutIndex(index), workoutInstance(instance) {}
    int workoutIndex;
    // Position among the day's runs, counted from 0.
    int workoutInstance;
};

// The app's shell with the real Log tab over the sync fixture's stores and
// local service, a fake pager and fake comment totals. Tests arrange the
// store, then open the shell on the Log tab.
class LogTabTest : public WorkoutSyncTest
{
protected:
    void SetUp() override
    {
        // The base comes first, as it prepares the stores the rest works with. Trainer, units and
        // both hooks outlive a single test, so they are set again here whatever the last test
        // left.
        WorkoutSyncTest::SetUp();
        TrainerManager::sharedManager().setCurrentTrainerType(0);
        UserDefaultsExtension::saveIsUseMeters(false);
        WorkoutLogsScreenFactory::setFactory([this](int index, int instance) {
            auto pager = std::make_shared<FakeLogPager>(index, instance);
            // Only a plain pointer is kept; the pager belongs to whoever called the factory.
            pagers << pager.get();
            return pager;
        });
        // The callback is stored rather than run, so a test decides when the totals arrive, or
        // that they never do.
        KovaLogListViewController::setCommentTotalsFetcher([this](std::function<void()> done) {
            ++totalsFetches;
            pendingTotals << std::move(done);
        });
    }
    void TearDown() override
    {
        // Open alerts are closed first, without animation, so none is left showing for the next
        // test.
        for (auto *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        if (shell) {
            shell.reset();
            // Objects handed to deleteLater() are destroyed here, while the stores still exist;
            // processEvents() alone does not promise to deliver these deletions.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Both hooks capture this fixture, so they must be cleared before it is destroyed.
        WorkoutLogsScreenFactory::setFactory(nullptr);
        KovaLogListViewController::setCommentTotalsFetcher(nullptr);
        UserDefaultsExtension::saveIsUseMeters(false);
        WorkoutSyncTest::TearDown();
    }

    void openShell(bool signedIn = false)
    {
        // The shell takes a function that answers whether the user is signed in; here the answer
        // stays fixed for the shell's life.
        shell = std::make_unique<AppShell>([signedIn] { return signedIn; });
        // The fixed design size makes row positions and screenshots independent of the desktop.
        shell->window().resize(platform::ui::Window::designSize());
        shell->window().makeKeyAndVisible();
        selectTab(TabRoots::LogTab);
    }
    void selectTab(int index)
    {
        shell->tabBarController()->setSelectedIndex(index);
        QCoreApplication::processEvents();
    }
    platform::ui::NavigationController *logNavigation() const
    {
        // value() gives null for an index out of range and the cast passes null on, so a wrong tab
        // order yields null here.
        return qobject_cast<platform::ui::NavigationController *>(
            shell->tabBarController()->viewControllers().value(TabRoots::LogTab));
    }
    KovaLogListViewController *tab() const
    {
        // The list is the bottom of the stack, so it is still found while a pager lies on top.
        return qobject_cast<KovaLogListViewController *>(logNavigation()->viewControllers().value(0));
    }
    KovaWorkoutViewController *workoutTab() const
    {
        auto *navigation = qobject_cast<platform::ui::NavigationController *>(
            shell->tabBarController()->viewControllers().value(TabRoots::WorkoutTab));
        return qobject_cast<KovaWorkoutViewController *>(navigation->viewControllers().value(0));
    }
    platform::ui::TableView *table() const { return tab()->tableView(); }

    // The row of the list that shows `log`, or of the day row of `index`.
    std::optional<platform::ui::IndexPath> rowOf(const std::shared_ptr<WorkoutLogRecord> &log) const
    {
        // Matches the record object itself, not equal values, and returns the first hit by section
        // and then row. An empty result means the run is not listed, which tests also use to check
        // that a run is absent.
        const auto &list = tab()->logListArray();
        for (int s = 0; s < list.size(); ++s)
            for (int r = 0; r < list[s].size(); ++r)
                if (list[s][r]->log() == log)
                    return platform::ui::IndexPath{s, r};
        return std::nullopt;
    }
    std::optional<platform::ui::IndexPath> dayRowOf(quint32 index) const
    {
        // The index alone is not enough, because a run's row carries its day's index too; runs and
        // separators are therefore passed over.
        const auto &list = tab()->logListArray();
        for (int s = 0; s < list.size(); ++s)
            for (int r = 0; r < list[s].size(); ++r)
                if (list[s][r]->index() == index && list[s][r]->cellType() != LogListCellTypeRun
                    && list[s][r]->cellType() != LogListCellTypeSeparator)
                    return platform::ui::IndexPath{s, r};
        return std::nullopt;
    }
    // Brings the row into sight and clicks it.
    void tapRow(const platform::ui::IndexPath &path)
    {
        // Scrolling comes first because a row out of sight may have no cell to click. A failed
        // ASSERT here ends only this helper, and the calling test goes on.
        table()->scrollToRowAtIndexPath(path, platform::ui::TableViewScrollPosition::Middle, false);
        QCoreApplication::processEvents();
        auto *cell = table()->cellForRowAtIndexPath(path);
        ASSERT_NE(cell, nullptr);
        QTest::mouseClick(cell, Qt::LeftButton, {}, cell->rect().center());
        QCoreApplication::processEvents();
    }
    // Swipes the row left and taps its delete button.
    void swipeDelete(const platform::ui::IndexPath &path)
    {
        table()->scrollToRowAtIndexPath(path, platform::ui::TableViewScrollPosition::Middle, false);
        QCoreApplication::processEvents();
        const QRectF rect = table()->rectForRowAtIndexPath(path);
        // The row's rectangle is in content coordinates and the mouse events need the table's own.
        // A row centred at 900 with the list scrolled by 700 is pressed at y = 200.
        const int y = int(rect.center().y() - table()->contentOffset().y());
        const QPoint from(table()->width() - 30, y);
        const QPoint to(table()->width() - 130, y + 2);
        QTest::mousePress(table(), Qt::LeftButton, {}, from);
        // The drag goes 100 points left in four moves of 25, so the table sees a movement and not
        // a single jump. In a table 290 wide, x runs from 260 through 235, 210 and 185 to 160.
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(table(), from + (to - from) * i / 4);
        QTest::mouseRelease(table(), Qt::LeftButton, {}, to);
        QCoreApplication::processEvents();
        QPushButton *button = table()->deleteConfirmationButton();
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // The newest alert of that title still shown.
    static platform::ui::AlertView *alertTitled(const QString &title)
    {
        const auto found = alertsTitled(title);
        // Null when no such alert is showing, so callers check before they tap.
        return found.isEmpty() ? nullptr : found.last();
    }
    // Taps the alert's button as the user does.
    static void tapAlertButton(platform::ui::AlertView *alert, int index)
    {
        QTest::mouseClick(alert->buttonAtIndex(index), Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // Empty until openShell(), which is why TearDown tests it first.
    std::unique_ptr<AppShell> shell;
    // In order of opening and not owned; an entry is valid only while its pager is alive.
    QList<FakeLogPager *> pagers;
    int totalsFetches = 0;
    // Callbacks of fetches not yet answered, oldest first; calling one plays the arrival of the
    // totals.
    QList<std::function<void()>> pendingTotals;
};

} // namespace kova::test

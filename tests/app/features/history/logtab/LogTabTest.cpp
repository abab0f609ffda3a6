/*
 * Runs the Log tab inside the real app shell and checks what the list, its header and the screens
 * behind its rows show. A test first arranges runs and settings, then calls openShell(), which
 * builds the list; runs made after that appear only once something makes the list rebuild. Rows
 * are located in logListArray() by record or by day, then scrolled to and clicked as widgets. The
 * pager, the comment totals and the unit setting are shared hooks that the fixture sets before a
 * test and resets after it, so a test may replace them freely.
 */
#include "tests/app/features/history/logtab/LogTabTestSupport.h"

#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/GpsRouteDataRecord.h"
#include "app/features/history/pager/WorkoutLogsViewController.h"
#include "platform/store/StoreReadCounter.h"

namespace kova::test {
namespace {

using platform::ui::IndexPath;

TEST_F(LogTabTest, TheListShowsNineWeeksAndTheFreeRunsWithMedalsByRecord)
{
    // Day index 27 belongs to "Free Runs", so the distance medal is checked outside the nine
    // weeks.
    const auto longest = makeLog(27, 10);
    longest->setDistance(9);
    const auto fastest = makeLog(4, 20);
    fastest->setPace(300);
    const auto twin = makeLog(4, 30); // the same values as the fastest: only one record is the best
    twin->setPace(300);
    const auto plain = makeLog(4, 40);
    m_logs->saveContext();
    openShell();
    ASSERT_NE(tab(), nullptr);
    EXPECT_EQ(tab()->titleLabel()->text(), "Log");

    QStringList titles;
    // Ten sections: nine weeks and the free runs. Each one is scrolled to the top before its
    // header is asked for, so the check does not depend on which headers are in view when the tab
    // opens.
    for (int s = 0; s < 10; ++s) {
        table()->scrollToRowAtIndexPath({s, 0}, platform::ui::TableViewScrollPosition::Top, false);
        QCoreApplication::processEvents();
        auto *header = qobject_cast<LogListSectionHeaderView *>(table()->headerViewForSection(s));
        ASSERT_NE(header, nullptr) << s;
        titles << header->title();
    }
    EXPECT_EQ(titles, (QStringList{"Week 1", "Week 2", "Week 3", "Week 4", "Week 5", "Week 6", "Week 7", "Week 8",
                                   "Week 9", "Free Runs"}));

    // True only when both medal images are shown. It asks isHidden() rather than isVisible(), so
    // the answer depends on the image's own state and not on whether its parents are on screen.
    // The checks inside are EXPECTs because an ASSERT cannot be used in a lambda that returns a
    // value.
    const auto medalShown = [&](const std::shared_ptr<WorkoutLogRecord> &log) {
        const auto path = rowOf(log);
        EXPECT_TRUE(path);
        table()->scrollToRowAtIndexPath(*path, platform::ui::TableViewScrollPosition::Middle, false);
        QCoreApplication::processEvents();
        auto *cell = qobject_cast<LogListDayInstanceTableViewCell *>(table()->cellForRowAtIndexPath(*path));
        EXPECT_NE(cell, nullptr);
        return cell && !cell->bestTopImgView()->isHidden() && !cell->bestBottomImgView()->isHidden();
    };
    EXPECT_TRUE(medalShown(longest));
    // The two runs tie, so the test accepts either as the winner but requires exactly one: both
    // with medals or both without would fail.
    EXPECT_NE(medalShown(fastest), medalShown(twin));
    EXPECT_FALSE(medalShown(plain));
}

TEST_F(LogTabTest, ARunOpensThePagerOnItsPage)
{
    makeLog(4, 10);
    const auto second = makeLog(4, 20);
    makeLog(4, 30);
    openShell();
    // The second of three runs on day 4 should give index 4 and instance 1, since instances count
    // from 0.
    tapRow(*rowOf(second));
    ASSERT_EQ(pagers.size(), 1);
    EXPECT_EQ(pagers[0]->workoutIndex, 4);
    EXPECT_EQ(pagers[0]->workoutInstance, 1);
    EXPECT_EQ(logNavigation()->topViewController(), pagers[0]);
    EXPECT_TRUE(pagers[0]->hidesBottomBarWhenPushed());
}

// The app's own pager, as start-up installs it, opens on the tapped run.
TEST_F(LogTabTest, ARunOpensTheInstalledLogPagerOnThatRun)
{
    makeLog(4, 10);
    const auto second = makeLog(4, 20);
    makeLog(4, 30);
    // This replaces the fake pager factory from SetUp, so it has to come before the tap; `pagers`
    // stays empty in this test.
    WorkoutLogsViewController::installAsLogTabPager();
    openShell();
    tapRow(*rowOf(second));
    auto *pager = dynamic_cast<WorkoutLogsViewController *>(logNavigation()->topViewController());
    ASSERT_NE(pager, nullptr);
    // The macro keeps the event loop turning while it waits, so the pager may set its current run
    // some time after it is pushed.
    QTRY_VERIFY(pager->currentWorkoutLog() != nullptr);
    EXPECT_EQ(pager->workoutIndex(), 4);
    EXPECT_EQ(pager->logsArray().size(), 3);
    // Compared by objectID, so the pager may hold another object for the same stored run.
    EXPECT_EQ(pager->currentWorkoutLog()->objectID(), second->objectID());
}

TEST_F(LogTabTest, WithoutAnInstalledPagerARunOpensNothing)
{
    const auto log = makeLog(2, 10);
    WorkoutLogsScreenFactory::setFactory(nullptr);
    openShell();
    tapRow(*rowOf(log));
    // One controller on the stack means only the list itself is there and nothing was pushed.
    EXPECT_EQ(logNavigation()->viewControllers().size(), 1);
}

class EmptyDayTest : public LogTabTest, public ::testing::WithParamInterface<quint32>
{
};

// "Yes" hands the day to the real Workout tab and selects it; "No" does
// nothing.
TEST_P(EmptyDayTest, YesOpensTheWorkoutTabOnTheDay)
{
    // The two values cover a day inside a week (5) and the free runs' row (27).
    const quint32 day = GetParam();
    openShell();
    tapRow(*dayRowOf(day));
    auto *alert = alertTitled(KovaLogListViewController::kNotCompletedTitle);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), KovaLogListViewController::kNotCompletedMessage);
    tapAlertButton(alert, 0);
    EXPECT_EQ(shell->tabBarController()->selectedIndex(), TabRoots::LogTab);

    // The first answer closed the alert, so the row is tapped again to get a new one. Button 0 is
    // "No" and leaves the Log tab selected; button 1 is "Yes".
    tapRow(*dayRowOf(day));
    alert = alertTitled(KovaLogListViewController::kNotCompletedTitle);
    ASSERT_NE(alert, nullptr);
    tapAlertButton(alert, 1);
    EXPECT_EQ(shell->tabBarController()->selectedIndex(), TabRoots::WorkoutTab);
    EXPECT_EQ(workoutTab()->currentWorkoutIndex(), qint64(day));
}

INSTANTIATE_TEST_SUITE_P(LogTab, EmptyDayTest, ::testing::Values(5u, 27u),
                         [](const auto &info) { return "Day" + std::to_string(info.param); });

TEST_F(LogTabTest, TheNotificationRebuildsTheListWhileAnotherTabShows)
{
    openShell();
    selectTab(TabRoots::WorkoutTab);
    // The run is made after the list was built and the Log tab is not selected again, so only the
    // notification can bring it in. The check follows the post with no event processing between,
    // which requires the rebuild to happen within the post itself.
    const auto log = makeLog(7, 10);
    platform::NotificationCenter::defaultCenter().postNotification(KovaLogListViewController::kWorkoutsChangedNotification);
    EXPECT_TRUE(rowOf(log));
    // Section 2 is "Week 3", where day 7 stands at row 2; with its one run it is a single-run day.
    EXPECT_EQ(tab()->logListArray()[2][2]->cellType(), LogListCellTypeSingleRunDay);
}

TEST_F(LogTabTest, MetricShowsAtTheNextAppearance)
{
    const auto log = makeLog(0, 10);
    log->setDistance(1.5f);
    m_logs->saveContext();
    openShell();
    // The cell is looked up on each call, as a rebuild may replace it. Without a cell the text is
    // empty, so the comparison fails instead of crashing.
    const auto distanceShown = [&] {
        auto *cell = qobject_cast<LogListDayInstanceTableViewCell *>(table()->cellForRowAtIndexPath(*rowOf(log)));
        return cell ? cell->distanceLabel()->text() : QString();
    };
    auto *overview = tab()->headView()->overView();
    EXPECT_EQ(distanceShown(), "1.50 mi");
    EXPECT_EQ(overview->totalDistanceUnitLabel()->text(), "mi");
    EXPECT_EQ(overview->totalDistanceLabel()->text(), "1.5");
    selectTab(TabRoots::WorkoutTab);
    // The unit changes while the Log tab is out of sight, so the new texts must come from its next
    // appearance. 1.5 miles is about 2.414 km: the row shows two decimals, "2.41 km", and the
    // header one, "2.4".
    UserDefaultsExtension::saveIsUseMeters(true);
    selectTab(TabRoots::LogTab);
    EXPECT_EQ(distanceShown(), "2.41 km");
    EXPECT_EQ(overview->totalDistanceUnitLabel()->text(), "km");
    EXPECT_EQ(overview->totalDistanceLabel()->text(), "2.4");
    EXPECT_EQ(overview->minDistanceLabel()->text(), "0K");
    EXPECT_TRUE(tab()->headView()->distancePlotView()->unitLabel()->text().contains("km"));
}

TEST_F(LogTabTest, SignedInTheListIsBuiltAtOnceAndAgainWhenTheTotalsArrive)
{
    signIn();
    openShell(true);
    // At least one fetch must have started, or takeFirst() below would run on an empty list.
    ASSERT_GE(totalsFetches, 1);
    // The run is made after the first build, so it stays unlisted until the held callback runs and
    // the list is built a second time.
    const auto log = makeLog(3, 10);
    EXPECT_FALSE(rowOf(log));
    pendingTotals.takeFirst()();
    EXPECT_TRUE(rowOf(log));
}

// Opening the tab and scrolling to its end reads no route bytes; the
// counter does see a route that is read.
TEST_F(LogTabTest, FiveThousandRunsWithRoutesNeverReadTheirRoutes)
{
    const QByteArray route = routeJson(3);
    for (int i = 0; i < 5000; ++i) {
        // Indexes 0 to 27 come round in turn, so the runs spread over all the weeks and the free
        // runs.
        auto log = m_logs->newAndSaveWorkoutLogByIndex(i % 28);
        log->setWorkoutStatus(2);
        log->setWorkoutEndTime(1'600'000'000.0 + i);
        log->setDistance(1 + (i % 7));
        log->setPace(500 + i % 11);
        log->setWorkoutTime(1800);
        auto record = std::dynamic_pointer_cast<GpsRouteDataRecord>(m_logs->createObjectByName("GpsRouteDataRecord"));
        ASSERT_TRUE(record);
        record->setGpsRouteData(route);
        log->setRouteData(record);
    }
    ASSERT_FALSE(m_logs->saveContext());
    // What follows is read from the file.
    WorkoutLogDBManager::setSharedManager(nullptr);
    // The shared pointer and the fixture's own are both let go before a new provider opens the
    // same folder, so records already in memory cannot answer for the file.
    m_logs.reset();
    m_provider = std::make_shared<CoreDataDBProvider>(m_dir->path());
    ASSERT_FALSE(m_provider->setupDB());
    m_logs = WorkoutLogDBManager::initWithProvider(m_provider);
    WorkoutLogDBManager::setSharedManager(m_logs);
    // Reset after the store is reopened, so that only reads made from opening the tab onwards are
    // counted.
    platform::StoreReadCounter::reset();

    openShell();
    const int last = table()->numberOfRowsInSection(9) - 1;
    // Index 27 turns up at i = 27, 55 and so on to 4983, which makes 178 runs. With the header at
    // row 0, the last row's number is also 178.
    EXPECT_EQ(last, 5000 / 28); // the header and 178 free runs
    table()->scrollToRowAtIndexPath({9, last}, platform::ui::TableViewScrollPosition::Bottom, false);
    QCoreApplication::processEvents();
    ASSERT_NE(table()->cellForRowAtIndexPath({9, last}), nullptr);
    EXPECT_EQ(platform::StoreReadCounter::binaryReads("GpsRouteDataRecord", "gpsRouteData"), 0);

    // This read has to come after the zero check, because the count only grows once it is reset.
    EXPECT_EQ(tab()->logListArray()[9][last]->log()->EntityByGpsRoute(), route);
    EXPECT_EQ(platform::StoreReadCounter::binaryReads("GpsRouteDataRecord", "gpsRouteData"), 1);
}

} // namespace
} // namespace kova::test

#include "tests/app/services/sync/SyncPassFixtures.h"

namespace kova::test {
namespace {

// The server serves a route by the run's place among its workout's runs,
// which another device of the user moves (its upload of an earlier run,
// its delete): a route asked for by a place the run has left is another
// run's, or none. And a route the server lists may never come down at all.
class SyncRouteAnswersTest : public SyncPassesTest
{
protected:
    // The run of `guid` is edited, and passes send the edit.
    void editAndSend(const std::shared_ptr<WorkoutLogRecord> &log)
    {
        log->setMessage("an edit");
        log->setUploaded(false);
        m_logs->saveWorkoutLog(log);
        passesRun(2);
        EXPECT_TRUE(log->uploaded()) << "the edit went up";
    }
};

// ---- A run that moved a place while its route was asked for --------------------

// The import prompt is open over a run when another device of the user
// uploads an earlier run of its workout: the offered run moves down a place.
// "OK" imports each run with its own route, and an edit of the offered run
// sends that route, not the other run's.
TEST_F(SyncRouteAnswersTest, AnOfferedRunThatMovedWhileThePromptWasOpenGetsItsOwnRoute)
{
    signIn();
    const QString offered = workouts.seedLog(kUser, serverLog(6, "1", kLater), routeContainer(3, 10.0));
    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil(promptOpen));
    workouts.insertLog(kUser, serverLog(6, "1", kEarlier), routeContainer(5, 20.0));

    passesRun(0);
    const auto imported = m_logs->workoutLogsByWorkoutByUuid(offered);
    ASSERT_TRUE(imported);
    EXPECT_TRUE(waitUntil([&] { return routeOf(*imported).points > 0; }, 3000));
    EXPECT_EQ(routeOf(*imported), (Route{3, 10.0})) << "the offered run has its own route";

    editAndSend(imported);
    EXPECT_EQ(serverRouteOf(offered), (Route{3, 10.0})) << "the edit sent another run's route";
}

// An imported run's route did not come down; the next pass fetches it by
// its place, and another device uploads an earlier run of its workout
// before the server answers. The route answered is the other run's: it is
// not taken, and the run gets its own.
TEST_F(SyncRouteAnswersTest, AMissingRouteAnsweredAfterTheRunMovedIsNotTaken)
{
    signIn();
    const QString mine = workouts.seedLog(kUser, serverLog(6, "1", kLater), routeContainer(3, 10.0));
    ASSERT_TRUE(importWhileRoutesFail());
    const auto imported = m_logs->workoutLogsByWorkoutByUuid(mine);
    ASSERT_TRUE(imported);
    ASSERT_EQ(routeOf(*imported).points, 0);

    const auto routes = holdRequestsTo(WorkoutNetworkHelper::kRoutePath);
    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil([routes] { return routes->hasArrived(); }));
    workouts.insertLog(kUser, serverLog(6, "1", kEarlier), routeContainer(5, 20.0));
    routes->release();
    passesRun(1);
    apiService.setFaults({});

    EXPECT_TRUE(waitUntil([&] { return routeOf(*imported).points > 0; }, 3000));
    EXPECT_EQ(routeOf(*imported), (Route{3, 10.0})) << "the run has its own route";
    editAndSend(imported);
    EXPECT_EQ(serverRouteOf(mine), (Route{3, 10.0})) << "the edit sent another run's route";
}

// A pass fetches the route an import missed. Meanwhile another device of
// the user uploads a run that ends between two runs of its workout on this
// device, the later one not sent yet: the other run now sits at that one's
// place. Once the route is down, the pass sends nothing over it.
TEST_F(SyncRouteAnswersTest, APassSendsNothingOverARunAnotherDeviceSentWhileARouteCameDown)
{
    expectSyncProblems(1);   // the run held back
    signIn();
    auto synced = makeLog(0, 0);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(synced->uploaded());
    workouts.seedLog(kUser, serverLog(6, "1", kLater), routeContainer(3, 10.0));
    ASSERT_TRUE(importWhileRoutesFail());
    auto waiting = makeLog(0, 100);

    const auto routes = holdRequestsTo(WorkoutNetworkHelper::kRoutePath);
    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil([routes] { return routes->hasArrived(); }));
    const QString between = "Tue Nov 14 21:41:00 UTC 2023";   // after `synced`, before `waiting`
    const QString others = workouts.insertLog(kUser, serverLog(0, "2", between));
    routes->release();
    passesRun(0, 0);
    apiService.setFaults({});

    EXPECT_EQ(serverCopy(others).value("completionDate").toString(), between) << "a run went up over the other run";
    EXPECT_FALSE(waiting->uploaded()) << "it waits for the other run";
}

// The import prompt is open over a run when another device of the user
// deletes it. "OK" does not bring it to the device, and no pass puts it
// back on the server.
TEST_F(SyncRouteAnswersTest, ARunDeletedWhileThePromptWasOpenIsNotImported)
{
    signIn();
    const QString gone = workouts.seedLog(kUser, serverLog(6, "1", kLater), routeContainer(3, 10.0));
    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil(promptOpen));
    ASSERT_TRUE(workouts.removeLog(kUser, gone));

    passesRun(1);
    EXPECT_TRUE(m_logs->getAllWorkoutLogs().isEmpty()) << "the deleted run came to the device";
    EXPECT_TRUE(workouts.logsOf(kUser).isEmpty()) << "the deleted run went back to the server";
}

// The import prompt is open when another device of the user uploads a run
// that ends between two runs of its workout on this device, the later one
// not sent yet: the other run now sits at that one's place. "No thanks"
// sends nothing over it.
TEST_F(SyncRouteAnswersTest, NoThanksAfterAnotherDeviceUploadedSendsNothingOverItsRun)
{
    expectSyncProblems(1);   // the run held back
    signIn();
    auto synced = makeLog(0, 0);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(synced->uploaded());
    workouts.seedLog(kUser, serverLog(5, "1"));   // for the prompt
    auto waiting = makeLog(0, 100);
    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil(promptOpen));
    const QString between = "Tue Nov 14 21:41:00 UTC 2023";   // after `synced`, before `waiting`
    const QString others = workouts.insertLog(kUser, serverLog(0, "2", between));

    passesRun(0, 0);
    EXPECT_EQ(serverCopy(others).value("completionDate").toString(), between) << "a run went up over the other run";
    EXPECT_FALSE(waiting->uploaded()) << "it waits for the other run";
}

// ---- A route the server never serves ------------------------------------------

// The server lists an imported run with a route, but its route download
// answers 404, or no bytes, every time: the run has no route to keep. Once
// told so, the device stops asking for it, and neither an edit of the run
// nor an earlier run of its workout (which takes its place) waits any
// longer: both go up, the edit without a route, as the run has none.
struct NoRouteCase
{
    const char *name;
    int status;
};

class RouteNeverServed : public SyncRouteAnswersTest, public ::testing::WithParamInterface<NoRouteCase>
{
};

TEST_P(RouteNeverServed, HoldsNothingBack)
{
    signIn();
    const QString guid = workouts.seedLog(kUser, serverLog(6, "1", kLater), routeContainer(3, 10.0));
    workouts.serveNoRoute(kUser, guid, GetParam().status);
    ASSERT_TRUE(runPass(helper, 1));
    const auto imported = m_logs->workoutLogsByWorkoutByUuid(guid);
    ASSERT_TRUE(imported);
    ASSERT_TRUE(waitUntil([&] { return apiRequests(WorkoutNetworkHelper::kRoutePath).size() == 1; }));
    auto earlier = makeLog(6, 0);   // ends before the imported run
    imported->setMessage("an edit");
    imported->setUploaded(false);
    m_logs->saveWorkoutLog(imported);

    passesRun(1);
    const qsizetype asked = apiRequests(WorkoutNetworkHelper::kRoutePath).size();
    EXPECT_EQ(passesRun(0), 0) << "a \"Sync problem\" alert on every pass";
    EXPECT_EQ(apiRequests(WorkoutNetworkHelper::kRoutePath).size(), asked) << "the route is asked for on every pass";
    EXPECT_TRUE(earlier->uploaded());
    EXPECT_TRUE(imported->uploaded());
    EXPECT_EQ(routeOf(*imported).points, 0);
    ASSERT_EQ(workouts.logsOf(kUser).size(), 2);
    const QVariantMap copy = serverCopy(imported->workoutGuid());
    EXPECT_EQ(copy.value("message").toString(), "an edit");
    EXPECT_EQ(copy.value("iteration").toString(), "2");
    EXPECT_EQ(copy.value("hasGpsData").toString(), "0");
}

INSTANTIATE_TEST_SUITE_P(Answers, RouteNeverServed,
                         ::testing::Values(NoRouteCase{"NotFound", 404}, NoRouteCase{"NoBytes", 200}),
                         [](const auto &info) { return std::string(info.param.name); });

// Route bytes this device cannot read (another version's container, or
// damaged on the way) are no word that the run has no route: the run keeps
// waiting for a route it can read, and an edit never goes up without one
// over the server's.
TEST_F(SyncRouteAnswersTest, AnUnreadableRouteIsNotTakenForNoneAndAnEditLeavesTheServersRoute)
{
    signIn();
    QByteArray unreadable = routeContainer(3, 10.0);
    ASSERT_GT(unreadable.size(), 40);
    unreadable[unreadable.size() / 2] = char(unreadable.at(unreadable.size() / 2) ^ 0x5a);
    const QString guid = workouts.seedLog(kUser, serverLog(6, "1", kLater), unreadable);
    ASSERT_TRUE(runPass(helper, 1));
    const auto imported = m_logs->workoutLogsByWorkoutByUuid(guid);
    ASSERT_TRUE(imported);
    ASSERT_TRUE(waitUntil([&] { return apiRequests(WorkoutNetworkHelper::kRoutePath).size() == 1; }));
    imported->setMessage("an edit");
    imported->setUploaded(false);
    m_logs->saveWorkoutLog(imported);
    expectSyncProblems(-1); // the run waits for its route, and says so
    passesRun(2);
    EXPECT_EQ(workouts.routeOf(kUser, guid), unreadable) << "the edit went up without the server's route";
    EXPECT_NE(serverCopy(guid).value("hasGpsData").toString(), "0");
}

// The server told once that an imported run has no route; then it serves
// one again (another device sent the run again, with its route). An edit
// of the run goes up with that route, not over it with none.
TEST_F(SyncRouteAnswersTest, ARouteServedAgainIsNotReplacedByAnEdit)
{
    signIn();
    QVariantMap listed = serverLog(6, "1", kLater);
    const QString guid = workouts.seedLog(kUser, listed, routeContainer(3, 10.0));
    workouts.serveNoRoute(kUser, guid, 404);
    ASSERT_TRUE(runPass(helper, 1));
    const auto imported = m_logs->workoutLogsByWorkoutByUuid(guid);
    ASSERT_TRUE(imported);
    ASSERT_TRUE(waitUntil([&] { return apiRequests(WorkoutNetworkHelper::kRoutePath).size() == 1; }));
    passesRun(1);
    workouts.seedLog(kUser, listed, routeContainer(3, 10.0));   // at its place: the same id

    editAndSend(imported);
    EXPECT_EQ(serverRouteOf(guid), (Route{3, 10.0})) << "the edit replaced the server's route";
    EXPECT_EQ(routeOf(*imported), (Route{3, 10.0}));
}

// A 404 is the server's word that a run has no route only while the place
// asked for still holds that run: here another device deletes its earlier
// run (never imported: "No thanks") while the route is asked for, the run
// moves up a place, and the place asked for holds nothing. The run still
// gets its route.
TEST_F(SyncRouteAnswersTest, A404AtAPlaceTheRunHasLeftIsNoAnswer)
{
    signIn();
    const QString mine = workouts.seedLog(kUser, serverLog(6, "1", kLater), routeContainer(3, 10.0));
    ASSERT_TRUE(importWhileRoutesFail());
    const auto imported = m_logs->workoutLogsByWorkoutByUuid(mine);
    ASSERT_TRUE(imported);
    // Another device's earlier run: the device's run moves to place 2.
    const QString before = workouts.insertLog(kUser, serverLog(6, "1", kEarlier));

    const auto routes = holdRequestsTo(WorkoutNetworkHelper::kRoutePath);
    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil([routes] { return routes->hasArrived(); }));
    ASSERT_TRUE(workouts.removeLog(kUser, before));
    routes->release();
    passesRun(1, 0);
    apiService.setFaults({});

    EXPECT_TRUE(waitUntil([&] { return routeOf(*imported).points > 0; }, 3000));
    EXPECT_EQ(routeOf(*imported), (Route{3, 10.0})) << "the run has its own route";
    EXPECT_EQ(serverRouteOf(mine), (Route{3, 10.0})) << "the server lost the run's route";
}

} // namespace
} // namespace kova::test

#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/sync/KovaJournalAPIManager.h"
#include "tests/app/services/sync/SyncPassFixtures.h"

#include <condition_variable>
#include <mutex>
#include <thread>

// What a pass must set right between the device's runs and the server's
// list: runs whose ids another device's uploads moved, route answers that
// came by a place another run took meanwhile, runs of nobody, dates the
// device cannot read, two runs ending in one second, the prompt declined
// and save answers without an id. Each case failed against the pass built
// of callbacks; those still DISABLED_ wait for the pass that ends them.
namespace kova::test {
namespace {

class SyncReconcileTest : public SyncPassesTest
{
protected:
    // The Log tab's delete of a run row, and the device's delete after the
    // server's success, as the screen does it; answers the outcome.
    std::optional<platform::Error> deleteRun(const std::shared_ptr<WorkoutLogRecord> &log, qint64 innerIndex)
    {
        std::optional<std::optional<platform::Error>> outcome;
        startDelete(log, innerIndex, outcome);
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(std::nullopt);
    }
    void startDelete(const std::shared_ptr<WorkoutLogRecord> &log, qint64 innerIndex,
                     std::optional<std::optional<platform::Error>> &outcome)
    {
        auto manager = std::make_shared<KovaJournalAPIManager>();
        manager->deleteWorkoutWithListLogModel(
            {log->workoutIndex(), 0, innerIndex, log},
            [this, manager, log, &outcome](const std::optional<platform::Error> &error, const QString &) {
                if (!error)
                    m_logs->removeWorkoutLog(log);
                outcome = error;
            });
    }
    // The listed run under `guid` (empty when none).
    QVariantMap listedUnder(const QString &guid) const { return serverCopy(guid); }
    QVariantMap listedOfDate(const QString &date) const
    {
        for (const QVariant &item : workouts.logsOf(kUser)) {
            if (item.toMap().value("completionDate").toString() == date)
                return item.toMap();
        }
        return {};
    }
};

// Another device of the user holds a run ending before X, and sends its
// runs again by their places: the earlier run lands at X's place, which
// keeps X's id, and X lands a place down under a new id. The device then
// deletes X from the Log tab before it lists the server: the delete takes
// X, not the run that took X's id, and no pass offers X back.
TEST_F(SyncReconcileTest, DISABLED_ADeleteAfterAnotherDeviceTookTheRunsIdDeletesThatRunOnly)
{
    signIn();
    auto x = makeLog(0, 0);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(x->uploaded());
    const QString oldId = x->workoutGuid();
    workouts.seedLog(kUser, serverLog(0, "1", kEarlier));   // takes X's id at place 1
    const QString newId = seedCopyOf(*x, "2");
    ASSERT_NE(newId, oldId);

    EXPECT_FALSE(deleteRun(x, 0));
    EXPECT_EQ(listedUnder(oldId).value("completionDate").toString(), kEarlier) << "the other run was deleted";
    EXPECT_TRUE(listedUnder(newId).isEmpty()) << "X stayed on the server";

    EXPECT_EQ(passesRun(1), 0);
    EXPECT_TRUE(m_logs->getAllWorkoutLogs().size() == 1
                && m_logs->getAllWorkoutLogs().first()->workoutGuid() == oldId)
        << "the other run is on the device, X is not back";
}

// An imported run's route did not come down. Another device then sends
// an earlier run of its workout at its place, which keeps its id, and the
// run a place down under a new id. The next pass asks again for the
// run's route: it gets its own, not the other run's, and an edit of it
// leaves its route on the server as it was.
TEST_F(SyncReconcileTest, ARouteAskedForByAnIdAnotherRunTookIsNotTaken)
{
    signIn();
    const QString id = workouts.seedLog(kUser, serverLog(6, "1", kLater), routeContainer(3, 10.0));
    ASSERT_TRUE(importWhileRoutesFail());
    const auto imported = m_logs->workoutLogsByWorkoutByUuid(id);
    ASSERT_TRUE(imported);
    ASSERT_EQ(routeOf(*imported).points, 0);

    workouts.seedLog(kUser, serverLog(6, "1", kEarlier), routeContainer(5, 20.0));   // keeps `id`
    const QString movedId = workouts.seedLog(kUser, serverLog(6, "2", kLater), routeContainer(3, 10.0));
    // The run's own copy, a place down, serves no route on these passes: a
    // route the run takes now can only be the one asked for by its old id.
    // (The run waits for its route meanwhile, and says so.)
    expectSyncProblems(-1);
    apiService.setFaults([](const RecordedRequest &request) {
        return request.path == WorkoutNetworkHelper::kRoutePath && jsonOf(request).value("iteration").toString() == "2"
                   ? LocalService::Fault::ServerError
                   : LocalService::Fault::None;
    });
    passesRun(1);
    apiService.setFaults({});

    EXPECT_NE(routeOf(*imported), (Route{5, 20.0})) << "the run took the other run's route";
    imported->setMessage("an edit");
    imported->setUploaded(false);
    m_logs->saveWorkoutLog(imported);
    EXPECT_EQ(passesRun(2), 0);
    EXPECT_EQ(serverRouteOf(movedId), (Route{3, 10.0})) << "the edit replaced the run's route on the server";
    EXPECT_EQ(serverRouteOf(id), (Route{5, 20.0})) << "the edit replaced the other run's route";
}

// The device asks for a run's route by its place. Another device puts an
// earlier run there before the server answers (the run moves a place
// down), and this device's delete of a run before it lands after the
// answer left (the run moves back up): the list checked after the answer
// shows the run at the place asked for, yet the route is the other run's.
TEST_F(SyncReconcileTest, ARouteAnsweredBeforeTheDevicesOwnDeleteMovedTheRunBackIsNotTaken)
{
    signIn();
    auto first = makeLog(6, -5000);   // 20:16:40, place 1
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(first->uploaded());
    const QString id = workouts.seedLog(kUser, serverLog(6, "2", kLater), routeContainer(3, 10.0));
    ASSERT_TRUE(importWhileRoutesFail());
    const auto imported = m_logs->workoutLogsByWorkoutByUuid(id);
    ASSERT_TRUE(imported);

    // Holds the route request, the delete, and any list asked for once the
    // route is on its way back until the delete has landed.
    struct Gates
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool routeArrived = false, routeOpen = false, deleteArrived = false, deleteOpen = false;
        bool listAfterRoute = false;
    };
    auto gates = std::make_shared<Gates>();
    const QString firstId = first->workoutGuid();
    apiService.setFaults([gates, firstId, this](const RecordedRequest &request) {
        std::unique_lock lock(gates->mutex);
        const auto waitFor = [&](bool Gates::*flag) {
            gates->changed.notify_all();
            gates->changed.wait_for(lock, std::chrono::seconds(10), [&] { return gates.get()->*flag; });
        };
        if (request.path == WorkoutNetworkHelper::kRoutePath && !gates->routeOpen) {
            gates->routeArrived = true;
            waitFor(&Gates::routeOpen);
        } else if (request.path.startsWith("/fitness/delete") && !gates->deleteOpen) {
            gates->deleteArrived = true;
            waitFor(&Gates::deleteOpen);
        } else if (request.path == WorkoutNetworkHelper::kListPath && gates->routeOpen) {
            gates->listAfterRoute = true;
            gates->changed.notify_all();
            lock.unlock();
            for (int wait = 0; wait < 1000 && !listedUnder(firstId).isEmpty(); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return LocalService::Fault::None;
    });
    const auto flagged = [gates](bool Gates::*flag) {
        return waitUntil([gates, flag] {
            std::lock_guard lock(gates->mutex);
            return gates.get()->*flag;
        });
    };
    const auto open = [gates](bool Gates::*flag) {
        std::lock_guard lock(gates->mutex);
        gates.get()->*flag = true;
        gates->changed.notify_all();
    };

    helper->synchWorkoutsToServer();
    ASSERT_TRUE(flagged(&Gates::routeArrived));
    workouts.insertLog(kUser, serverLog(6, "2", "Tue Nov 14 21:00:00 UTC 2023"), routeContainer(5, 20.0));   // the run moves to 3
    std::optional<std::optional<platform::Error>> deleted;
    startDelete(first, 0, deleted);
    ASSERT_TRUE(flagged(&Gates::deleteArrived));
    open(&Gates::routeOpen);   // the other run's route, at place 2
    ASSERT_TRUE(flagged(&Gates::listAfterRoute));
    open(&Gates::deleteOpen);   // the run back at place 2
    ASSERT_TRUE(waitUntil([&] { return deleted.has_value(); }));
    passesRun(0);
    apiService.setFaults({});

    EXPECT_NE(routeOf(*imported), (Route{5, 20.0})) << "the run took the other run's route";
    passesRun(1);
    EXPECT_EQ(routeOf(*imported), (Route{3, 10.0})) << "the run has its own route";
}

// A run whose server list dates it in a zone the device cannot read is
// imported between its listed neighbours. A run finished here later ends
// between it and the run before it: the pass moves nothing of the server's
// undated run by sending it up, so the server keeps its date and its id.
TEST_F(SyncReconcileTest, DISABLED_ARunImportedWithAnUnreadableDateIsNeverSentToSetPlacesRight)
{
    signIn();
    workouts.seedLog(kUser, serverLog(3, "1", "Tue Nov 14 18:00:00 UTC 2023"));
    QVariantMap unreadable = serverLog(3, "2", "Tue Nov 14 19:00:00 QQT 2023");
    unreadable.insert("elapsedTime", "1234000");
    const QString id = workouts.seedLog(kUser, unreadable);
    workouts.seedLog(kUser, serverLog(3, "3", "Tue Nov 14 22:00:00 UTC 2023"));
    EXPECT_EQ(passesRun(0), 0);
    const auto imported = m_logs->workoutLogsByWorkoutByUuid(id);
    ASSERT_TRUE(imported);
    ASSERT_EQ(m_logs->getAllWorkoutLogs().size(), 3);

    // A run of this device ending between the first run and the undated one.
    const double firstEnd = 1'700'000'000.0 - 15200;   // 18:00:00 UTC
    auto own = makeLog(3, 0);
    own->setWorkoutEndTime(std::floor((firstEnd + imported->workoutEndTime()) / 2));
    m_logs->saveWorkoutLog(own);
    const qsizetype uploadsBefore = uploads().size();
    passesRun(2);

    for (const auto &upload : workouts.uploadsOf(kUser).mid(uploadsBefore)) {
        EXPECT_NE(upload.fields.value("elapsedTime"), "1234000")
            << "the undated run went up with a made-up date " << qPrintable(upload.fields.value("completionDate"));
    }
    const QVariantMap listed = listedOfDate(unreadable.value("completionDate").toString());
    EXPECT_EQ(listed.value("guid").toString(), id) << "the server's date of the run was replaced, or its id moved";
    EXPECT_TRUE(own->uploaded());
    EXPECT_EQ(workouts.logsOf(kUser).size(), 4);
}

// Two runs of one workout end in the same second on the server, one longer
// than the other: both are imported, and a later run of that workout
// finished here goes up without a "Sync problem".
TEST_F(SyncReconcileTest, TwoRunsEndingInOneSecondAreBothImported)
{
    signIn();
    const QString shorter = workouts.seedLog(kUser, serverLog(2, "1"));
    QVariantMap longer = serverLog(2, "2");
    longer.insert("elapsedTime", "2400000");
    const QString longerId = workouts.seedLog(kUser, longer);
    EXPECT_EQ(passesRun(0), 0);
    EXPECT_TRUE(m_logs->workoutLogsByWorkoutByUuid(shorter));
    EXPECT_TRUE(m_logs->workoutLogsByWorkoutByUuid(longerId)) << "the later-listed run was not imported";

    auto later = makeLog(2, 1000);
    EXPECT_EQ(passesRun(2), 0) << "the later run is held back";
    EXPECT_TRUE(later->uploaded());
    EXPECT_EQ(workouts.logsOf(kUser).size(), 3);
}

// A first pass imports runs with routes and has a run of each workout of
// its own to send: one ending after the imported run, one before it (it
// takes that run's place, and the imported run goes up again a place down,
// with its route). The route downloads are still out when the import is
// done: the uploads wait for them, and the pass tells of no problem, since
// nothing failed. Today the pass holds the run ending before at once
// ("Sync problem", runs held back), as the imported run's route is not
// down yet; it goes up only on a later pass.
TEST_F(SyncReconcileTest, DISABLED_AFirstPassWithRoutesComingDownTellsNoProblem)
{
    signIn();
    const QString importedBeforeOwn = workouts.seedLog(kUser, serverLog(4, "1", kEarlier), routeContainer(40, 10.0));
    const QString importedAfterOwn = workouts.seedLog(kUser, serverLog(5, "1", kLater), routeContainer(30, 20.0));
    auto ownAfter = makeLog(4, 100);     // 21:41:40
    auto ownBefore = makeLog(5, -5000);  // 20:16:40
    const auto routes = holdRequestsTo(WorkoutNetworkHelper::kRoutePath);
    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil(promptOpen));
    alertsTitled(SyncWorkoutHelper::kPromptTitle).first()->dismissWithClickedButtonIndex(1, false);
    ASSERT_TRUE(waitUntil([&] { return routes->hasArrived(); }));
    drainEvents();
    const int problemsWhileOut = int(alertsTitled(SyncWorkoutHelper::kProblemTitle).size());
    routes->release();
    EXPECT_EQ(problemsWhileOut + passesRun(0), 0) << "a \"Sync problem\" though nothing failed";
    apiService.setFaults({});

    for (const auto &[id, route] : {std::pair{importedBeforeOwn, Route{40, 10.0}}, std::pair{importedAfterOwn, Route{30, 20.0}}}) {
        const auto imported = m_logs->workoutLogsByWorkoutByUuid(id);
        ASSERT_TRUE(imported) << qPrintable(id);
        EXPECT_TRUE(waitUntil([&] { return routeOf(*imported).points > 0; }, 3000));
        EXPECT_EQ(routeOf(*imported), route);
        EXPECT_EQ(serverRouteOf(imported->workoutGuid()), route) << "the imported run lost its route on the server";
    }
    EXPECT_TRUE(ownAfter->uploaded());
    EXPECT_TRUE(ownBefore->uploaded()) << "the run waits for a later pass";
    EXPECT_EQ(workouts.logsOf(kUser).size(), 4);
}

// "No thanks" leaves the offered run on the server only. A run of that
// workout finished here goes up all the same, at its place after it, and
// no pass tells of a problem.
TEST_F(SyncReconcileTest, DISABLED_NoThanksHoldsNoLaterRunOfThatWorkout)
{
    signIn();
    const QString offered = workouts.seedLog(kUser, serverLog(5, "1", kEarlier));
    auto own = makeLog(5, 100);
    EXPECT_EQ(passesRun(2, 0), 0) << "the run waits for the declined one";
    EXPECT_TRUE(own->uploaded());
    EXPECT_EQ(listedUnder(offered).value("completionDate").toString(), kEarlier) << "the declined run was replaced";
    EXPECT_EQ(workouts.logsOf(kUser).size(), 2);
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 1) << "nothing imported";
}

// A service whose save answers "success" without the run's id: the run is
// uploaded (no "Sync problem"), and learns its id from the next list by
// its copy; it is sent once.
TEST_F(SyncReconcileTest, ASaveAnsweredWithoutAnIdIsUploadedAndLearnsItsIdFromTheList)
{
    signIn();
    apiService.setHandler([this](const RecordedRequest &request) {
        if (request.path == WorkoutNetworkHelper::kUploadPath) {
            if (!workouts.answer(request))
                return ScriptedAnswer::json(QVariantMap{{"success", false}}, 500);
            return ScriptedAnswer::json(QVariantMap{{"success", true}});
        }
        if (auto answer = workouts.answer(request))
            return *answer;
        if (auto answer = badges.answer(request))
            return *answer;
        return users.answer(request).value_or(ScriptedAnswer::json(QVariantMap{{"success", false}}, 404));
    });
    auto own = makeLog(1, 0);
    EXPECT_EQ(passesRun(0), 0) << "a save without an id told as a failure";
    EXPECT_TRUE(own->uploaded());
    EXPECT_EQ(passesRun(1), 0);
    ASSERT_EQ(workouts.logsOf(kUser).size(), 1);
    EXPECT_EQ(own->workoutGuid(), workouts.logsOf(kUser).first().toMap().value("guid").toString());
    EXPECT_EQ(uploads().size(), 1) << "sent again";
}

// ---- Runs of nobody that were synced --------------------------------------------------

class SyncReconcileAccountsTest : public SyncTwoAccountsTest
{
};

// A run synced to A's server before the device kept accounts is nobody's
// on the device. Edited while signed out, it does not go up to B's server
// when B signs in: it belongs to the account whose list shows it, and A's
// next pass sends the edit to A.
TEST_F(SyncReconcileAccountsTest, ASyncedRunOfNobodyGoesOnlyToTheAccountWhoseListShowsIt)
{
    signInAs(kRunnerA);
    auto run = makeLog(0, 0);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(run->uploaded());
    WorkoutLogAccounts::setAccount(*run, QString());   // as synced before runs carried an account
    signOut();
    run->setMessage("an edit");
    run->setUploaded(false);
    m_logs->saveWorkoutLog(run);

    signInAs(kRunnerB);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(workouts.logsOf(kRunnerB).isEmpty()) << "A's run went up to B's server";
    EXPECT_NE(WorkoutLogAccounts::accountOf(*run), kRunnerB);

    signInAs(kRunnerA);
    ASSERT_TRUE(runPass(helper));
    ASSERT_EQ(workouts.logsOf(kRunnerA).size(), 1);
    EXPECT_EQ(workouts.logsOf(kRunnerA).first().toMap().value("message").toString(), "an edit");
    EXPECT_EQ(WorkoutLogAccounts::accountOf(*run), kRunnerA);
}

} // namespace
} // namespace kova::test

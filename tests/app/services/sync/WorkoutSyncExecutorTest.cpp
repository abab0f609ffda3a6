#include "app/services/account/LoginManager.h"
#include "app/services/history/GpsRoutePoint.h"
#include "app/services/sync/WorkoutSyncExecutor.h"
#include "app/services/sync/WorkoutSyncInputs.h"
#include "app/services/sync/WorkoutSyncListing.h"
#include "tests/app/services/sync/SyncTestSupport.h"

// The executor applies a plan's steps against the live server: each delete,
// route and upload goes only where the list still shows the run it was
// planned for, and another device moving runs between the plan and the
// step leaves the step for a fresh plan.
namespace kova::test {
namespace {

using WorkoutSyncPlanner::ListedRun;
using WorkoutSyncPlanner::Plan;
using WorkoutSyncPlanner::Step;
using Kind = WorkoutSyncPlanner::Step::Kind;

class WorkoutSyncExecutorTest : public WorkoutSyncTest
{
protected:
    struct Planned
    {
        QString account;
        Plan plan;
        QList<ListedRun> listed;
        QVariantList dictionaries;
    };

    static QString account() { return LoginManager::sharedInstance().accountName(); }

    // The plan of a pass on the server's list as it is now.
    Planned planNow(const WorkoutSyncPlanner::Waiting &waiting = {}) const
    {
        Planned planned;
        planned.account = account();
        planned.dictionaries = workouts.logsOf(kUser);
        planned.listed = WorkoutSyncListing::read(planned.dictionaries, WorkoutSyncListing::planIndexByName(plan()));
        planned.plan = WorkoutSyncPlanner::plan(planned.account, WorkoutSyncInputs::completedRuns(), planned.listed, waiting);
        return planned;
    }
    // The plan after the import prompt was answered `import`.
    Planned planAnswered(bool import) const
    {
        const Planned asked = planNow();
        EXPECT_FALSE(asked.plan.toOffer.isEmpty());
        WorkoutSyncPlanner::Waiting waiting;
        waiting.answer = WorkoutSyncPlanner::PromptAnswer{import, asked.plan.toOffer};
        return planNow(waiting);
    }

    void start(const Planned &planned, std::optional<WorkoutSyncExecutor::Outcome> &outcome)
    {
        auto executor = std::make_shared<WorkoutSyncExecutor>(planned.account, kovaAppDelegate::shared().appData(), legacy);
        executor->run(planned.plan, planned.listed, planned.dictionaries,
                      [executor, &outcome](const WorkoutSyncExecutor::Outcome &done) { outcome = done; });
    }
    WorkoutSyncExecutor::Outcome execute(const Planned &planned)
    {
        std::optional<WorkoutSyncExecutor::Outcome> outcome;
        start(planned, outcome);
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        return outcome.value_or(WorkoutSyncExecutor::Outcome{});
    }

    static qsizetype countOf(const Plan &plan, Kind kind)
    {
        return std::count_if(plan.steps.cbegin(), plan.steps.cend(), [kind](const Step &step) { return step.kind == kind; });
    }
    static qsizetype routePointsOf(const WorkoutLogRecord &log)
    {
        const auto json = log.EntityByGpsRoute();
        return json ? decodeRouteDocument(*json).value_or(QList<GpsRoutePoint>()).size() : -1;
    }
    // The places of the uploads the server took, from the `from`th on.
    QStringList uploadedPlaces(qsizetype from = 0) const
    {
        QStringList places;
        for (const auto &upload : workouts.uploadsOf(kUser).mid(from))
            places << upload.fields.value("iteration");
        return places;
    }

    static inline const QString kEarlier = QStringLiteral("Tue Nov 14 18:00:00 UTC 2023");
};

// A second copy of a run goes by its id while that id still names the same
// run; once another device put another run under it, the delete is left
// for a fresh plan and nothing is deleted.
TEST_F(WorkoutSyncExecutorTest, ADeleteGoesByItsIdOnlyWhileTheIdNamesTheSameRun)
{
    for (const bool anotherRunTookTheId : {false, true}) {
        SCOPED_TRACE(anotherRunTookTheId ? "another run took the id" : "the id names the copy");
        signIn();
        auto run = makeLog(1, anotherRunTookTheId ? 500 : 0);
        const QString own = seedCopyOf(*run, "1");
        const QString twin = seedCopyOf(*run, "2");
        const Planned planned = planNow();
        ASSERT_EQ(countOf(planned.plan, Kind::Delete), 1);
        if (anotherRunTookTheId)
            workouts.resendLogsFrom(kUser, serverLog(1, "2", kEarlier));

        const auto outcome = execute(planned);
        EXPECT_EQ(run->workoutGuid(), own);
        EXPECT_FALSE(serverCopy(own).isEmpty());
        if (anotherRunTookTheId) {
            EXPECT_TRUE(outcome.unsettled);
            EXPECT_EQ(serverCopy(twin).value("completionDate").toString(), kEarlier) << "the other run was deleted";
            EXPECT_EQ(workouts.logsOf(kUser).size(), 3);
        } else {
            EXPECT_TRUE(outcome.placesMoved);
            EXPECT_TRUE(serverCopy(twin).isEmpty());
            EXPECT_EQ(workouts.logsOf(kUser).size(), 1);
        }
        m_logs->removeWorkoutLog(run);
        for (const QVariant &left : workouts.logsOf(kUser))
            workouts.removeLog(kUser, left.toMap().value("guid").toString());
    }
}

// Imported runs' routes come down by their places. Another device puts an
// earlier run first while the answers are on their way: each answer is
// another run's, and none is taken; the next plan asks at the runs' new
// places and each run gets its own route.
TEST_F(WorkoutSyncExecutorTest, ARouteIsTakenOnlyWhereTheListStillShowsItsRunAtThePlaceAskedFor)
{
    signIn();
    const QString first = workouts.seedLog(kUser, serverLog(6, "1"), routeContainer(3, 10.0));
    const QString second = workouts.seedLog(kUser, serverLog(6, "2", "Tue Nov 14 22:00:00 UTC 2023"),
                                            routeContainer(4, 30.0));
    const Planned planned = planAnswered(true);
    ASSERT_EQ(countOf(planned.plan, Kind::Import), 2);

    auto held = holdRequestsTo(WorkoutNetworkHelper::kRoutePath);
    std::optional<WorkoutSyncExecutor::Outcome> outcome;
    start(planned, outcome);
    ASSERT_TRUE(waitUntil([&] { return held->hasArrived(); }));
    workouts.insertLog(kUser, serverLog(6, "1", kEarlier), routeContainer(5, 20.0));
    held->release();
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    apiService.setFaults({});

    const auto firstRun = m_logs->workoutLogsByWorkoutByUuid(first);
    const auto secondRun = m_logs->workoutLogsByWorkoutByUuid(second);
    ASSERT_TRUE(firstRun && secondRun);
    EXPECT_EQ(outcome->imported, 2);
    EXPECT_TRUE(outcome->unsettled);
    EXPECT_EQ(outcome->routesKept, 0);
    EXPECT_LE(routePointsOf(*firstRun), 0) << "the run took the other run's route";
    EXPECT_LE(routePointsOf(*secondRun), 0) << "the run took the first run's route";

    const Planned again = planAnswered(false);   // the other run is not imported
    ASSERT_EQ(countOf(again.plan, Kind::FetchRoute), 2);
    EXPECT_EQ(execute(again).routesKept, 2);
    EXPECT_EQ(routePointsOf(*firstRun), 3);
    EXPECT_EQ(routePointsOf(*secondRun), 4);
}

// After "No thanks" a run finished here goes to the first free place after
// the declined run, though the device counts it first; once another device
// sent a run to that place meanwhile, it is not sent.
TEST_F(WorkoutSyncExecutorTest, AnUploadGoesToItsPlannedPlaceOnlyWhileThatPlaceIsAsPlanned)
{
    for (const bool placeTaken : {false, true}) {
        SCOPED_TRACE(placeTaken ? "the place was taken" : "the place is free");
        signIn();
        const QString declined = workouts.seedLog(kUser, serverLog(5, "1", kEarlier));
        auto own = makeLog(5, 100);
        const Planned planned = planAnswered(false);
        ASSERT_EQ(countOf(planned.plan, Kind::Upload), 1);
        if (placeTaken)
            workouts.seedLog(kUser, serverLog(5, "2", "Tue Nov 14 19:00:00 UTC 2023"));
        const qsizetype uploadsBefore = workouts.uploadsOf(kUser).size();

        const auto outcome = execute(planned);
        EXPECT_EQ(serverCopy(declined).value("completionDate").toString(), kEarlier) << "the declined run was replaced";
        if (placeTaken) {
            EXPECT_TRUE(outcome.unsettled);
            EXPECT_TRUE(uploadedPlaces(uploadsBefore).isEmpty());
            EXPECT_FALSE(own->uploaded());
        } else {
            EXPECT_EQ(uploadedPlaces(uploadsBefore), QStringList{"2"});
            EXPECT_TRUE(own->uploaded());
            EXPECT_FALSE(outcome.failed);
        }
        m_logs->removeWorkoutLog(own);
        for (const QVariant &left : workouts.logsOf(kUser))
            workouts.removeLog(kUser, left.toMap().value("guid").toString());
        apiService.clearRequests();
    }
}

// A run that went up without learning its id (or whose id moved) keeps the
// id the list shows on its copy, and keeps that it was seen there, so that
// a pass cut off here does not have to find it again; nothing is sent.
TEST_F(WorkoutSyncExecutorTest, TheIdSeenOnARunsCopyIsKept)
{
    signIn();
    auto run = makeLog(2, 0);
    const QString id = seedCopyOf(*run, "1");
    run->setUploaded(true);
    m_logs->saveWorkoutLog(run);
    const Planned planned = planNow();
    ASSERT_EQ(countOf(planned.plan, Kind::KeepId), 1);

    execute(planned);
    EXPECT_EQ(run->workoutGuid(), id);
    EXPECT_TRUE(WorkoutSyncInputs::deviceRunOf(*run).idSeenOnCopy);
    EXPECT_TRUE(planNow().plan.steps.isEmpty());
    EXPECT_TRUE(uploads().isEmpty());
}

// Another account signed in after the plan was made: nothing goes to its
// server.
TEST_F(WorkoutSyncExecutorTest, NothingIsSentOnceAnotherAccountSignedIn)
{
    signIn();
    auto own = makeLog(3, 0);
    const Planned planned = planNow();
    ASSERT_EQ(countOf(planned.plan, Kind::Upload), 1);
    Outcomes done;
    manager.logoutWithCompletion(done.completion());

    const auto outcome = execute(planned);
    EXPECT_TRUE(outcome.accountChanged);
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_FALSE(own->uploaded());
}

} // namespace
} // namespace kova::test

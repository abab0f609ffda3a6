#include "app/services/history/GpsRoutePoint.h"
#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/sync/KovaJournalAPIManager.h"
#include "app/services/sync/WorkoutNetworkUploader.h"
#include "tests/app/services/sync/SyncTestSupport.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace kova::test {
namespace {

// Imported runs whose route did not come down, and deletes and the import
// prompt meeting each other.
class SyncRoutesAndDeletesTest : public WorkoutSyncTest
{
protected:
    // After the user deleted a run: a pass offers nothing back, and the
    // server then holds only `earlier`, the device's one run, at place 1.
    void passOffersNothingAndOnlyTheEarlierRunStays(const std::shared_ptr<WorkoutLogRecord> &earlier)
    {
        helper->synchWorkoutsToServer();
        ASSERT_TRUE(waitUntil([] {
            return !SyncWorkoutHelper::syncInProgress() || !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty();
        }));
        EXPECT_TRUE(alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty()) << "the deleted run is offered back";
        for (auto *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        ASSERT_TRUE(waitUntil([] { return !SyncWorkoutHelper::syncInProgress(); }));
        EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 1);
        EXPECT_TRUE(earlier->uploaded());
        const QVariantList held = workouts.logsOf(kUser);
        ASSERT_EQ(held.size(), 1);
        EXPECT_TRUE(WorkoutWireFormat::isListedCopyOf(plan(), held.first().toMap(), *earlier));
        EXPECT_EQ(held.first().toMap().value("iteration").toString(), "1");
    }
    static qsizetype pointsOf(const WorkoutLogRecord &log)
    {
        const auto json = log.EntityByGpsRoute();
        return json ? decodeRouteDocument(*json).value_or(QList<GpsRoutePoint>()).size() : 0;
    }
    void routesFail(bool fail)
    {
        apiService.setFaults([fail](const RecordedRequest &request) {
            return fail && request.path == WorkoutNetworkHelper::kRoutePath ? LocalService::Fault::ServerError
                                                                            : LocalService::Fault::None;
        });
    }
    void deleteRow(const KovaJournalAPIManager::Row &row, std::optional<std::optional<platform::Error>> &outcome)
    {
        auto manager = std::make_shared<KovaJournalAPIManager>();
        manager->deleteWorkoutWithListLogModel(
            row, [this, manager, row, &outcome](const std::optional<platform::Error> &error, const QString &) {
                outcome = error;
                if (error)
                    return;
                // What the screens do on success.
                if (row.count == 0)
                    m_logs->removeWorkoutLog(row.log);
                else
                    m_logs->deleteWorklogAtIndex(quint32(row.index), WorkoutLogAccounts::signedInAccount());
            });
    }
    // A run of plan index 0 that went up and then lost its id, as one moved
    // from the archive: the server knows it by its place.
    std::shared_ptr<WorkoutLogRecord> syncedRunWithoutAnId()
    {
        auto run = makeLog(0, 100);
        if (!runPass(helper) || !run->uploaded())
            return nullptr;
        run->setWorkoutGuid(QString());
        m_logs->saveWorkoutLog(run);
        return run;
    }
    // Runs of plan index `index` ending `offsets` seconds apart, synced; those
    // at `withoutAnId` (every one when not given) then stripped of their ids,
    // as moved from the archive (none when a pass fails).
    QList<std::shared_ptr<WorkoutLogRecord>> syncedRunsWithoutAnId(qint32 index, const QList<int> &offsets,
                                                                   std::optional<QList<int>> withoutAnId = {})
    {
        QList<std::shared_ptr<WorkoutLogRecord>> runs;
        for (int offset : offsets)
            runs << makeLog(index, offset);
        if (!runPass(helper))
            return {};
        for (qsizetype at = 0; at < runs.size(); ++at) {
            if (!runs[at]->uploaded())
                return {};
            if (withoutAnId && !withoutAnId->contains(int(at)))
                continue;
            runs[at]->setWorkoutGuid(QString());
            m_logs->saveWorkoutLog(runs[at]);
        }
        return runs;
    }
    // Holds each delete by place that `held` picks at the service while the
    // server still holds `runs` runs, for at most `limitMs`, so that another
    // delete can land first. The flag is set once one has arrived.
    std::shared_ptr<std::atomic<bool>> holdDeletesByPlace(std::function<bool(const RecordedRequest &)> held,
                                                          qsizetype runs, int limitMs)
    {
        auto arrived = std::make_shared<std::atomic<bool>>(false);
        const auto logsOnServer = [this] { return workouts.logsOf(kUser).size(); };
        apiService.setFaults([=](const RecordedRequest &request) {
            if (request.path == "/fitness/deleteEnduranceWorkout" && held(request)) {
                *arrived = true;
                for (int waited = 0; waited < limitMs && logsOnServer() == runs; waited += 10)
                    QThread::msleep(10);
            }
            return LocalService::Fault::None;
        });
        return arrived;
    }
    // Deletes `first`, then `second` once the service has `firstArrived`:
    // both succeed, and the server keeps `kept` alone.
    void deleteOneAfterTheOther(const KovaJournalAPIManager::Row &first,
                                const std::shared_ptr<std::atomic<bool>> &firstArrived,
                                const KovaJournalAPIManager::Row &second, const WorkoutLogRecord &kept)
    {
        std::optional<std::optional<platform::Error>> firstOutcome;
        std::optional<std::optional<platform::Error>> secondOutcome;
        deleteRow(first, firstOutcome);
        ASSERT_TRUE(waitUntil([firstArrived] { return firstArrived->load(); }));
        deleteRow(second, secondOutcome);
        ASSERT_TRUE(waitUntil([&] { return firstOutcome.has_value() && secondOutcome.has_value(); }));
        apiService.setFaults({});
        EXPECT_FALSE(*firstOutcome);
        EXPECT_FALSE(*secondOutcome);
        const QVariantList held = workouts.logsOf(kUser);
        ASSERT_EQ(held.size(), 1);
        EXPECT_TRUE(WorkoutWireFormat::isListedCopyOf(plan(), held.first().toMap(), kept))
            << "the run kept is not on the server";
    }
    // The delete of `row`: it answers without an error, and no copy of its
    // run stays on the server.
    void deleteRowLeavingNoCopy(const KovaJournalAPIManager::Row &row)
    {
        std::optional<std::optional<platform::Error>> outcome;
        deleteRow(row, outcome);
        ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        ASSERT_FALSE(*outcome);
        for (const QVariant &item : workouts.logsOf(kUser))
            EXPECT_FALSE(WorkoutWireFormat::isListedCopyOf(plan(), item.toMap(), *row.log))
                << "a copy of the deleted run stays at place " << qPrintable(item.toMap().value("iteration").toString());
    }
    // The delete of the server's only run, by `row`: it answers without an
    // error and takes every copy of the run.
    void deleteRowLeavingTheServerEmpty(const KovaJournalAPIManager::Row &row)
    {
        std::optional<std::optional<platform::Error>> outcome;
        deleteRow(row, outcome);
        ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        ASSERT_FALSE(*outcome);
        for (const QVariant &item : workouts.logsOf(kUser))
            ADD_FAILURE() << "a copy of the deleted run stays at place "
                          << qPrintable(item.toMap().value("iteration").toString());
    }
};

// ---- Routes that did not come down --------------------------------------------

// The route download of an imported run fails; the next pass fetches it,
// by the run's id, or by its place for a run without one (moved from the
// legacy archive, where the route it lacked stayed lost).
class MissingRoute : public SyncRoutesAndDeletesTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(MissingRoute, IsFetchedByTheNextPass)
{
    const bool withoutAnId = GetParam();
    signIn();
    workouts.seedLog(kUser, serverLog(6, "1"), routeContainer(3));
    routesFail(true);
    ASSERT_TRUE(runPass(helper, 1));
    ASSERT_TRUE(waitUntil([&] { return apiRequests(WorkoutNetworkHelper::kRoutePath).size() == 1; }));
    drainEvents();
    ASSERT_EQ(m_logs->getAllWorkoutLogs().size(), 1);
    const auto imported = m_logs->getAllWorkoutLogs().first();
    ASSERT_EQ(pointsOf(*imported), 0);
    if (withoutAnId) {
        imported->setWorkoutGuid(QString());
        m_logs->saveWorkoutLog(imported);
    }

    routesFail(false);
    ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(waitUntil([&] { return pointsOf(*imported) == 3; }, 3000)) << "the route came down";
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Runs, MissingRoute, ::testing::Bool(),
                         [](const auto &info) { return std::string(info.param ? "WithoutAnId" : "ByItsId"); });

// A run without an id whose route did not come down, and a run finished on
// the device that ends before it: the device now counts it a place later
// than the server lists it. Its route is still fetched, from the place the
// server lists it at; then both runs go up, each to its own place.
TEST_F(SyncRoutesAndDeletesTest, MissingRouteOfARunWithoutAnIdAtAnotherPlaceIsFetched)
{
    signIn();
    workouts.seedLog(kUser, serverLog(6, "1", "Tue Nov 14 23:00:00 UTC 2023"), routeContainer(3));
    routesFail(true);
    ASSERT_TRUE(runPass(helper, 1));
    ASSERT_TRUE(waitUntil([&] { return apiRequests(WorkoutNetworkHelper::kRoutePath).size() == 1; }));
    drainEvents();
    ASSERT_EQ(m_logs->getAllWorkoutLogs().size(), 1);
    const auto imported = m_logs->getAllWorkoutLogs().first();
    imported->setWorkoutGuid(QString());
    m_logs->saveWorkoutLog(imported);
    const auto earlier = makeLog(6, 0, 2, 2);

    routesFail(false);
    for (int pass = 0; pass < 4; ++pass) {
        ASSERT_TRUE(runPass(helper));
        drainEvents();
        for (auto *alert : alertsTitled(SyncWorkoutHelper::kProblemTitle))
            alert->dismissWithClickedButtonIndex(0, false);
    }
    EXPECT_EQ(pointsOf(*imported), 3) << "the route came down";
    ASSERT_EQ(workouts.logsOf(kUser).size(), 2);
    for (const auto &log : {earlier, imported}) {
        EXPECT_TRUE(log->uploaded());
        const auto form = WorkoutNetworkHelper::assembleSyncWorkoutLogParamDicFromWorkoutLog(log);
        QVariantMap copy;
        for (const QVariant &item : workouts.logsOf(kUser)) {
            if (item.toMap().value("iteration") == form->value("iteration"))
                copy = item.toMap();
        }
        ASSERT_FALSE(copy.isEmpty());
        EXPECT_TRUE(WorkoutWireFormat::isListedCopyOf(plan(), copy, *log)) << "at its own place";
        EXPECT_EQ(workouts.routeOf(kUser, copy.value("guid").toString()).size(), 48 + 32 * pointsOf(*log));
    }
}

// While the route of an imported run will not come down, neither an edit of
// that run nor a pending run of its day that ends before it (and so takes
// its place) goes up: either would replace the server's route with none.
// The user hears why they wait; once the route is down, both go up, each to
// its own place with its own route.
struct HeldCase
{
    const char *name;
    bool editImport;
    bool earlierRun;
};

class HeldForARoute : public SyncRoutesAndDeletesTest, public ::testing::WithParamInterface<HeldCase>
{
};

TEST_P(HeldForARoute, NothingGoesUpOverTheServersRouteAndTheUserIsTold)
{
    expectSyncProblems(1);
    const HeldCase &c = GetParam();
    signIn();
    const QString guid = workouts.seedLog(kUser, serverLog(6, "1", "Tue Nov 14 23:00:00 UTC 2023"), routeContainer(3));
    routesFail(true);
    ASSERT_TRUE(runPass(helper, 1));
    ASSERT_TRUE(waitUntil([&] { return apiRequests(WorkoutNetworkHelper::kRoutePath).size() == 1; }));
    drainEvents();
    const auto imported = m_logs->workoutLogsByWorkoutByUuid(guid);
    ASSERT_TRUE(imported);
    if (c.editImport) {
        imported->setMessage("Edited before its route came down");
        imported->setUploaded(false);
        m_logs->saveWorkoutLog(imported);
    }
    std::shared_ptr<WorkoutLogRecord> earlier;
    if (c.earlierRun)
        earlier = makeLog(6, 0);   // ends before the imported run

    ASSERT_TRUE(runPass(helper));
    drainEvents();
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_FALSE(serverCopy(guid).isEmpty());
    EXPECT_EQ(serverCopy(guid).value("hasGpsData").toString(), "1") << "the server keeps the route";
    const auto problems = alertsTitled(SyncWorkoutHelper::kProblemTitle);
    ASSERT_EQ(problems.size(), 1) << "the user is told";
    EXPECT_TRUE(problems.first()->message().contains(SyncWorkoutHelper::kHeldMessage))
        << qPrintable(problems.first()->message());
    problems.first()->dismissWithClickedButtonIndex(0, false);

    routesFail(false);
    for (int pass = 0; pass < 3; ++pass) {
        ASSERT_TRUE(runPass(helper));
        drainEvents();
    }
    EXPECT_TRUE(alertsTitled(SyncWorkoutHelper::kProblemTitle).isEmpty());
    EXPECT_EQ(pointsOf(*imported), 3);
    for (const auto &log : {imported, earlier}) {
        if (!log)
            continue;
        EXPECT_TRUE(log->uploaded());
        const QVariantMap copy = serverCopy(log->workoutGuid());
        ASSERT_FALSE(copy.isEmpty());
        EXPECT_TRUE(WorkoutWireFormat::isListedCopyOf(plan(), copy, *log));
        const auto form = WorkoutNetworkHelper::assembleSyncWorkoutLogParamDicFromWorkoutLog(log);
        EXPECT_EQ(copy.value("iteration"), form->value("iteration")) << "at its own place";
        EXPECT_EQ(copy.value("hasGpsData").toString(), log == imported ? "1" : "0");
    }
    EXPECT_EQ(workouts.logsOf(kUser).size(), c.earlierRun ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Runs, HeldForARoute,
                         ::testing::Values(HeldCase{"EditedImport", true, false},
                                           HeldCase{"EarlierRunOfItsDay", false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Deletes -------------------------------------------------------------------

// Runs moved from the legacy archive have no server id; the server knows
// them by their place among their day's runs, and a delete moves the later
// runs up a place. Two of them deleted one after the other, the second
// before the first has answered: the server must lose exactly those two,
// whichever delete lands first.
TEST_F(SyncRoutesAndDeletesTest, TwoDeletesOfRunsWithoutAnIdDeleteThoseRuns)
{
    signIn();
    QList<std::shared_ptr<WorkoutLogRecord>> runs{makeLog(3, 0), makeLog(3, 10), makeLog(3, 20)};
    ASSERT_TRUE(runPass(helper));
    const QString keptGuid = runs[2]->workoutGuid();
    for (const auto &log : runs) {
        ASSERT_TRUE(log->uploaded());
        log->setWorkoutGuid(QString());   // as moved from the archive
        m_logs->saveWorkoutLog(log);
    }
    // The second delete (place 2 when tapped) reaches the service only
    // after the first has landed.
    holdDeletesByPlace([](const RecordedRequest &request) { return jsonOf(request).value("iteration") == "2"; }, 3,
                       2000);

    std::optional<std::optional<platform::Error>> first;
    std::optional<std::optional<platform::Error>> second;
    deleteRow({3, 0, 0, runs[0]}, first);
    deleteRow({3, 0, 1, runs[1]}, second);
    ASSERT_TRUE(waitUntil([&] { return first.has_value() && second.has_value(); }));
    EXPECT_FALSE(*first);
    EXPECT_FALSE(*second);

    const QVariantList held = workouts.logsOf(kUser);
    ASSERT_EQ(held.size(), 1);
    EXPECT_TRUE(WorkoutWireFormat::isListedCopyOf(plan(), held.first().toMap(), *runs[2])) << "the run kept is there";
    EXPECT_EQ(held.first().toMap().value("guid").toString(), keptGuid);
    apiService.setFaults({});
    ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty()) << "no deleted run is offered back";
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 1);
}

// Three runs of a day, the later two without a server id. The middle one is
// deleted by its place: its list has answered and the delete at place 2 is
// on its way when the user deletes the first run by its id. Landing first,
// that delete would move the last run up to place 2, under the delete by
// place: the delete by id waits for it, and only the two deleted runs go.
TEST_F(SyncRoutesAndDeletesTest, ADeleteByIdWaitsForADeleteByPlaceOfItsDay)
{
    signIn();
    const auto runs = syncedRunsWithoutAnId(2, {0, 10, 20}, QList<int>{1, 2});
    ASSERT_EQ(runs.size(), 3);
    // The delete by place is held until the delete by id has landed (or,
    // as the delete by id waits for it, for a second).
    const auto placeDeleteArrived = holdDeletesByPlace([](const RecordedRequest &) { return true; }, 3, 1000);
    deleteOneAfterTheOther({2, 0, 1, runs[1]}, placeDeleteArrived, {2, 0, 0, runs[0]}, *runs[2]);
}

// Three runs of a day, the middle one without a server id. The first is
// deleted by its id, and that delete is on its way when the user deletes the
// middle one by its place: 2, while the first is still there. Sent at once,
// the delete at place 2 could land after the delete by id had moved the last
// run up to it: the delete by place waits, and only the two deleted runs go.
TEST_F(SyncRoutesAndDeletesTest, ADeleteByPlaceWaitsForADeleteByIdOfItsDay)
{
    signIn();
    const auto runs = syncedRunsWithoutAnId(2, {0, 10, 20}, QList<int>{1});
    ASSERT_EQ(runs.size(), 3);
    // The delete by id lands once a delete by place has arrived, which is
    // held until then (each for a second at most): the order a slow delete
    // by id gives.
    auto idDeleteArrived = std::make_shared<std::atomic<bool>>(false);
    auto placeDeleteArrived = std::make_shared<std::atomic<bool>>(false);
    const auto logsOnServer = [this] { return workouts.logsOf(kUser).size(); };
    apiService.setFaults([=](const RecordedRequest &request) {
        if (request.path == "/fitness/deleteEnduranceWorkoutsByGuid") {
            *idDeleteArrived = true;
            for (int waited = 0; waited < 1000 && !*placeDeleteArrived; waited += 10)
                QThread::msleep(10);
        } else if (request.path == "/fitness/deleteEnduranceWorkout") {
            *placeDeleteArrived = true;
            for (int waited = 0; waited < 1000 && logsOnServer() == 3; waited += 10)
                QThread::msleep(10);
        }
        return LocalService::Fault::None;
    });
    deleteOneAfterTheOther({2, 0, 0, runs[0]}, idDeleteArrived, {2, 0, 1, runs[1]}, *runs[2]);
}

// Another device deleted the copy of a run without a server id, and its own
// newer upload now sits at that run's place. The list shows no copy of the
// run: its delete sends nothing, and the other device's run stays.
TEST_F(SyncRoutesAndDeletesTest, ADeleteOfARunTheServerNoLongerHoldsTakesNoOtherRun)
{
    signIn();
    const auto gone = syncedRunWithoutAnId();
    ASSERT_TRUE(gone);
    ASSERT_EQ(workouts.logsOf(kUser).size(), 1);
    ASSERT_TRUE(workouts.removeLog(kUser, workouts.logsOf(kUser).first().toMap().value("guid").toString()));
    const QString othersGuid = workouts.insertLog(kUser, serverLog(0, "1"));

    std::optional<std::optional<platform::Error>> outcome;
    deleteRow({0, 0, 0, gone}, outcome);
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);
    EXPECT_TRUE(m_logs->getAllWorkoutLogs().isEmpty());
    const QVariantList held = workouts.logsOf(kUser);
    ASSERT_EQ(held.size(), 1) << "the other device's run stays";
    EXPECT_EQ(held.first().toMap().value("guid").toString(), othersGuid);
}

// A run without a server id has two copies: at its place as the device
// has it, and an older one at another place. Its delete takes the first;
// the second stays, its delete failing. The run stays on the device, and
// the next pass sends it again over the older copy.
TEST_F(SyncRoutesAndDeletesTest, ARunWhoseDeleteTookOnlySomeOfItsCopiesGoesUpAgain)
{
    signIn();
    auto run = makeLog(0, 100);
    seedCopyOf(*run, "2");   // the older copy
    run->setMessage("an edit");
    run->setWorkoutGuid(QString());   // as moved from the archive
    run->setUploaded(true);
    m_logs->saveWorkoutLog(run);
    seedCopyOf(*run, "1");
    apiService.setFaults([](const RecordedRequest &request) {
        return request.path == "/fitness/deleteEnduranceWorkoutsByGuid" ? LocalService::Fault::ServerError
                                                                         : LocalService::Fault::None;
    });
    std::optional<std::optional<platform::Error>> outcome;
    deleteRow({0, 0, 0, run}, outcome);
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(*outcome) << "the older copy stays";
    ASSERT_EQ(workouts.logsOf(kUser).size(), 1);

    apiService.setFaults({});
    ASSERT_TRUE(runPass(helper));
    const QVariantList held = workouts.logsOf(kUser);
    ASSERT_EQ(held.size(), 1);
    EXPECT_TRUE(WorkoutWireFormat::isListedCopyOf(plan(), held.first().toMap(), *run));
    EXPECT_EQ(held.first().toMap().value("message").toString(), "an edit") << "the server keeps the run as it is";
}

// A run moved from the legacy archive (no server id) is deleted by the
// place the device counts it at, which the server may count otherwise
// until a pass sets the places right: another device's run ending before
// it landed there (the server counts it a place lower), or a run finished
// here ending before it has not gone up yet (the device counts it a place
// lower). Either way the delete takes that run's copy, and no other run.
struct StalePlaceCase
{
    const char *name;
    bool otherDevicesRun;   // else a run of this device not sent yet
};

class DeleteAtAStalePlace : public SyncRoutesAndDeletesTest, public ::testing::WithParamInterface<StalePlaceCase>
{
};

TEST_P(DeleteAtAStalePlace, TakesTheRunsCopyAndNoOtherRun)
{
    signIn();
    const auto gone = syncedRunWithoutAnId();
    ASSERT_TRUE(gone);
    QString othersGuid;
    if (GetParam().otherDevicesRun)
        othersGuid = workouts.insertLog(kUser, serverLog(0, "1"));   // ends before it: place 1
    else
        makeLog(0, 50);   // ends before it, not sent: the device counts `gone` at place 2

    std::optional<std::optional<platform::Error>> outcome;
    deleteRow({0, 0, GetParam().otherDevicesRun ? 0 : 1, gone}, outcome);
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_FALSE(*outcome);
    for (const QVariant &item : workouts.logsOf(kUser)) {
        EXPECT_FALSE(WorkoutWireFormat::isListedCopyOf(plan(), item.toMap(), *gone))
            << "the deleted run stays at place " << qPrintable(item.toMap().value("iteration").toString());
    }
    if (GetParam().otherDevicesRun) {
        EXPECT_FALSE(serverCopy(othersGuid).isEmpty()) << "the other device's run is gone";
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, DeleteAtAStalePlace,
                         ::testing::Values(StalePlaceCase{"AnotherDevicesRunEndingBefore", true},
                                           StalePlaceCase{"AnUnsentRunEndingBefore", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The server holds a run without a server id at two places: the copy at
// the place the device counts is listed after the other one. Both go; the
// deleted run is never offered back.
TEST_F(SyncRoutesAndDeletesTest, ADeleteAtAPlaceAlsoTakesTheRunsCopyListedBeforeIt)
{
    signIn();
    const auto gone = syncedRunWithoutAnId();
    ASSERT_TRUE(gone);
    QVariantMap again = workouts.logsOf(kUser).value(0).toMap();
    again.remove("guid");
    again.insert("iteration", "2");
    workouts.insertLog(kUser, again);   // listed after the copy at place 1
    auto earlier = makeLog(0, 50);   // ends before it, not sent: the device counts `gone` at place 2

    deleteRowLeavingTheServerEmpty({0, 0, 1, gone});

    passOffersNothingAndOnlyTheEarlierRunStays(earlier);
}

// The user taps delete twice on a run without a server id before the first
// delete has answered. The second waits for the first; by then the run has
// left the device and the server, and the day's next run has moved up to its
// place: the second delete takes nothing.
TEST_F(SyncRoutesAndDeletesTest, ADeleteTappedTwiceTakesNoOtherRun)
{
    signIn();
    const auto runs = syncedRunsWithoutAnId(1, {0, 10});
    ASSERT_EQ(runs.size(), 2);
    const auto &older = runs[0];
    const auto &newer = runs[1];

    std::optional<std::optional<platform::Error>> first;
    std::optional<std::optional<platform::Error>> second;
    deleteRow({1, 0, 0, older}, first);
    deleteRow({1, 0, 0, older}, second);
    ASSERT_TRUE(waitUntil([&] { return first.has_value() && second.has_value(); }));
    EXPECT_FALSE(*first);
    EXPECT_FALSE(*second);

    const QVariantList held = workouts.logsOf(kUser);
    ASSERT_EQ(held.size(), 1) << "the second delete took another run";
    EXPECT_TRUE(WorkoutWireFormat::isListedCopyOf(plan(), held.first().toMap(), *newer));
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 1);
}

// Two runs of a day without a server id: the older is deleted at place 1,
// and the server closes the connection after it took the run (moving the
// newer one up to place 1) without answering. The delete must not reach
// the server again: the newer run stays there and is never lost.
TEST_F(SyncRoutesAndDeletesTest, ADeleteAtAPlaceWhoseAnswerWasLostTakesNoOtherRun)
{
    signIn();
    const auto runs = syncedRunsWithoutAnId(1, {0, 10});
    ASSERT_EQ(runs.size(), 2);
    const auto &older = runs[0];
    const auto &newer = runs[1];
    auto deletes = std::make_shared<std::atomic<int>>(0);
    apiService.setFaults([deletes](const RecordedRequest &request) {
        return request.path == "/fitness/deleteEnduranceWorkout" && (*deletes)++ == 0
                   ? LocalService::Fault::DropAfterHandling
                   : LocalService::Fault::None;
    });

    std::optional<std::optional<platform::Error>> outcome;
    deleteRow({1, 0, 0, older}, outcome);
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    apiService.setFaults({});
    EXPECT_EQ(deletes->load(), 1) << "the delete reached the server again";
    const QVariantList held = workouts.logsOf(kUser);
    ASSERT_EQ(held.size(), 1);
    EXPECT_TRUE(WorkoutWireFormat::isListedCopyOf(plan(), held.first().toMap(), *newer)) << "the newer run is gone";

    ASSERT_TRUE(runPass(helper));
    for (auto *alert : platform::ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    ASSERT_TRUE(waitUntil([] { return !SyncWorkoutHelper::syncInProgress(); }));
    EXPECT_TRUE(newer->uploaded());
    const QVariantList afterPass = workouts.logsOf(kUser);
    EXPECT_TRUE(std::any_of(afterPass.cbegin(), afterPass.cend(), [&](const QVariant &item) {
        return WorkoutWireFormat::isListedCopyOf(plan(), item.toMap(), *newer);
    })) << "the newer run is not on the server after a pass";
}

// A synced run moves down a place when a run ending before it is finished
// (the clock set back): it goes up again to its new place, while its old
// copy waits for the earlier run to take that place over. That upload
// fails; the user then deletes the moved run. Every copy of it goes from
// the server: the deleted run is never offered back.
TEST_F(SyncRoutesAndDeletesTest, ADeletedRunThatMovedPlacesLeavesNoCopyBehind)
{
    expectSyncProblems(1);   // the failed upload
    signIn();
    auto moved = makeLog(0, 100);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(moved->uploaded());
    auto earlier = makeLog(0, 50);   // ends before it: place 1
    apiService.setFaults([](const RecordedRequest &request) {
        return request.path == WorkoutNetworkHelper::kUploadPath && formOf(request).value("iteration") == "1"
                   ? LocalService::Fault::ServerError
                   : LocalService::Fault::None;
    });
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(moved->uploaded());
    ASSERT_FALSE(earlier->uploaded());
    ASSERT_EQ(workouts.logsOf(kUser).size(), 2) << "the moved run at its new place, its old copy at place 1";
    for (auto *alert : platform::ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);

    deleteRowLeavingNoCopy({0, 0, 1, moved});
    apiService.setFaults({});
    passOffersNothingAndOnlyTheEarlierRunStays(earlier);
}

// A run without a server id moves up a place when the run before it is
// deleted, and down again when a run ending before it is finished: the
// device counts it at the place it was last sent to, while its copy sits a
// place lower. Its edit goes up to that place, and the user then deletes the
// run. Both copies go: the deleted run is never offered back.
TEST_F(SyncRoutesAndDeletesTest, ADeletedRunBackAtAPlaceItWasSentToLeavesNoCopyBehind)
{
    signIn();
    auto first = makeLog(0, 0);
    auto moved = makeLog(0, 100);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(moved->uploaded());
    moved->setWorkoutGuid(QString());   // as moved from the archive
    m_logs->saveWorkoutLog(moved);
    std::optional<std::optional<platform::Error>> outcome;
    deleteRow({0, 0, 0, first}, outcome);   // its copy moves up to place 1
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_FALSE(*outcome);
    auto earlier = makeLog(0, 50);   // ends before it: place 2 again on the device

    moved->setMessage("an edit");
    moved->setUploaded(false);
    m_logs->saveWorkoutLog(moved);
    bool sent = false;
    WorkoutNetworkUploader().syncWorkoutLog(moved, [&sent] { sent = true; }, nullptr);
    ASSERT_TRUE(waitUntil([&] { return sent; }));
    ASSERT_EQ(workouts.logsOf(kUser).size(), 2) << "the edit at place 2, the old copy at place 1";

    deleteRowLeavingNoCopy({0, 0, 1, moved});
    passOffersNothingAndOnlyTheEarlierRunStays(earlier);
}

// The server holds a run at two places (an upload of it landed at a new
// place while its old copy stayed, and the run then left the device); a
// run of the device ending before it waits to go up. "OK" takes the run to
// the device once, and the user deletes it before a pass has set the
// places right (its route was still coming down). Both copies go: the run
// is never offered back.
TEST_F(SyncRoutesAndDeletesTest, ADeletedRunImportedFromTwoPlacesLeavesNoCopyBehind)
{
    expectSyncProblems(1);   // the run held back
    signIn();
    workouts.seedLog(kUser, serverLog(2, "1", "Tue Nov 14 23:00:00 UTC 2023"), routeContainer(3));
    workouts.seedLog(kUser, serverLog(2, "2", "Tue Nov 14 23:00:00 UTC 2023"));
    auto earlier = makeLog(2, 0);
    ASSERT_TRUE(runPass(helper, 1));   // "OK"
    for (auto *alert : platform::ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    std::shared_ptr<WorkoutLogRecord> imported;
    for (const auto &log : m_logs->getAllWorkoutLogs()) {
        if (log != earlier)
            imported = log;
    }
    ASSERT_TRUE(imported);
    ASSERT_EQ(m_logs->getAllWorkoutLogs().size(), 2) << "the run comes to the device once";
    ASSERT_TRUE(waitUntil([&] { return pointsOf(*imported) == 3; }));

    deleteRowLeavingTheServerEmpty({2, 0, 1, imported});

    passOffersNothingAndOnlyTheEarlierRunStays(earlier);
}

// The import prompt offers a run of a day; the user deletes that day from
// the Log tab before answering "OK". The deleted day does not come back.
TEST_F(SyncRoutesAndDeletesTest, OkAfterADayWasDeletedDoesNotBringTheDayBack)
{
    signIn();
    auto mine = makeLog(2, 0);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(mine->uploaded());
    workouts.seedLog(kUser, serverLog(2, "2", "Tue Nov 14 23:00:00 UTC 2023"), routeContainer(3));
    workouts.seedLog(kUser, serverLog(5, "1"));
    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil([] { return !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty(); }));

    std::optional<std::optional<platform::Error>> outcome;
    deleteRow({2, 1, 0, mine}, outcome);   // the plan day's row
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_FALSE(*outcome);
    alertsTitled(SyncWorkoutHelper::kPromptTitle).first()->dismissWithClickedButtonIndex(1, false);
    ASSERT_TRUE(waitUntil([] { return !SyncWorkoutHelper::syncInProgress(); }));
    drainEvents();

    const auto logs = m_logs->getAllWorkoutLogs();
    ASSERT_EQ(logs.size(), 1) << "only the other day's run is imported";
    EXPECT_EQ(logs.first()->workoutIndex(), 5);
    EXPECT_EQ(workouts.logsOf(kUser).size(), 1);
    EXPECT_TRUE(apiRequests(WorkoutNetworkHelper::kRoutePath).isEmpty()) << "no route of a deleted place";
}

// "OK" on the import prompt takes three runs of a day, whose routes come
// down by their places. The first run is deleted while the routes are on
// their way, and the server moves the later runs up a place: a route
// answered after that may be another run's, and none is taken. The next pass
// fetches the missing routes again, each run's its own.
TEST_F(SyncRoutesAndDeletesTest, ARouteAnsweredAfterADeleteLandedIsNotTaken)
{
    signIn();
    workouts.seedLog(kUser, serverLog(2, "1", "Tue Nov 14 20:00:00 UTC 2023"), routeContainer(2));
    workouts.seedLog(kUser, serverLog(2, "2", "Tue Nov 14 21:00:00 UTC 2023"), routeContainer(3));
    workouts.seedLog(kUser, serverLog(2, "3", "Tue Nov 14 22:00:00 UTC 2023"), routeContainer(4));
    const auto routes = holdRequestsTo(WorkoutNetworkHelper::kRoutePath);
    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil([] { return !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty(); }));
    alertsTitled(SyncWorkoutHelper::kPromptTitle).first()->dismissWithClickedButtonIndex(1, false);
    ASSERT_TRUE(waitUntil([routes] { return routes->hasArrived(); }));
    ASSERT_TRUE(waitUntil([this] { return m_logs->getAllWorkoutLogs().size() == 3; }));
    const auto day = DBDataHelperManager::sharedManager().workoutDayArrayWithIndex(2);
    ASSERT_EQ(day.size(), 3);

    std::optional<std::optional<platform::Error>> outcome;
    deleteRow({2, 0, 0, day.first()}, outcome);
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_FALSE(*outcome);
    routes->release();
    ASSERT_TRUE(waitUntil([] { return !SyncWorkoutHelper::syncInProgress(); }));
    drainEvents();
    apiService.setFaults({});
    ASSERT_TRUE(runPass(helper));
    drainEvents();

    ASSERT_EQ(m_logs->getAllWorkoutLogs().size(), 2);
    for (const auto &log : m_logs->getAllWorkoutLogs()) {
        EXPECT_EQ(workouts.routeOf(kUser, log->workoutGuid()).size(), 48 + 32 * pointsOf(*log))
            << "the run ending at " << log->workoutEndTime() << " has its own route";
    }
}

// "OK" on the import prompt after a delete answered asks for the list
// again; "Clear history" is tapped before that list comes. The clear waits
// for the pass, and the pass imports nothing the clear would miss: the
// clear deletes only the runs the device held at the tap.
TEST_F(SyncRoutesAndDeletesTest, OkWhoseListComesAfterAClearWasTappedImportsNothing)
{
    signIn();
    auto mine = makeLog(2, 0);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(mine->uploaded());
    workouts.seedLog(kUser, serverLog(5, "1"));
    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil([] { return !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty(); }));
    std::optional<std::optional<platform::Error>> deleted;
    deleteRow({2, 0, 0, mine}, deleted);
    ASSERT_TRUE(waitUntil([&] { return deleted.has_value(); }));
    ASSERT_FALSE(*deleted);

    // The list "OK" asks for is held until the clear was tapped.
    const auto list = holdRequestsTo(WorkoutNetworkHelper::kListPath);
    alertsTitled(SyncWorkoutHelper::kPromptTitle).first()->dismissWithClickedButtonIndex(1, false);
    ASSERT_TRUE(waitUntil([list] { return list->hasArrived(); }));
    std::optional<std::optional<platform::Error>> cleared;
    HistoryReset::resetWorkoutLog([&](const std::optional<platform::Error> &error) { cleared = error; });
    list->release();
    ASSERT_TRUE(waitUntil([&] { return cleared.has_value() && !SyncWorkoutHelper::syncInProgress(); }));
    EXPECT_FALSE(*cleared);
    EXPECT_TRUE(m_logs->getAllWorkoutLogs().isEmpty()) << "no run imported behind the clear's back";
    EXPECT_TRUE(workouts.logsOf(kUser).isEmpty());
}

// "OK" on the import prompt after an upload and a delete answered asks for
// the list again; "Reset app" is tapped before that list comes, and waits
// for the pass. The delete moved a run only the server holds up to the
// place of a run waiting on the device: the pass sends its uploads by the
// list it asked for, and that run does not go up over the other one.
TEST_F(SyncRoutesAndDeletesTest, OkWhoseListComesAfterAResetWasTappedSendsNothingOverAnotherRun)
{
    expectSyncProblems(1);   // the run held back
    signIn();
    // Another device's run at place 2; the run of place 1 never came up.
    // An upload over it would keep its id, so it is told by its end.
    const QString othersEnd = "Tue Nov 14 23:00:00 UTC 2023";
    workouts.seedLog(kUser, serverLog(0, "2", othersEnd));
    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil([] { return !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty(); }));
    auto deleted = makeLog(0, 0);
    auto waiting = makeLog(0, 100);   // its place holds the other device's run
    WorkoutNetworkUploader().syncWorkoutLog(deleted, nullptr, nullptr);
    ASSERT_TRUE(waitUntil([&] { return deleted->uploaded() && WorkoutUploadsInFlight::shared().isEmpty(); }));
    ASSERT_FALSE(waiting->uploaded());
    std::optional<std::optional<platform::Error>> outcome;
    deleteRow({0, 0, 0, deleted}, outcome);   // the other device's run moves up to place 1
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_FALSE(*outcome);

    const auto list = holdRequestsTo(WorkoutNetworkHelper::kListPath);
    alertsTitled(SyncWorkoutHelper::kPromptTitle).first()->dismissWithClickedButtonIndex(1, false);
    ASSERT_TRUE(waitUntil([list] { return list->hasArrived(); }));
    bool reset = false;
    HistoryReset::resetAppWhenSyncQuiet([&] { reset = true; });
    list->release();
    ASSERT_TRUE(waitUntil(
        [&] { return reset && !SyncWorkoutHelper::syncInProgress() && WorkoutUploadsInFlight::shared().isEmpty(); }));
    drainEvents();

    const QVariantList held = workouts.logsOf(kUser);
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held.first().toMap().value("completionDate").toString(), othersEnd) << "the other device's run is kept";
}

// "Reset app" is tapped while the import prompt is open, and waits for the
// pass; meanwhile another device of the user sends a run of the workout a
// run waiting on the device belongs to. "OK" takes no run in (the reset is
// about to empty the history) but the waiting run still goes up first: by
// a list taken after the prompt, not over the other device's run at its
// place.
TEST_F(SyncRoutesAndDeletesTest, OkWithAResetWaitingSendsByAFreshListNotOverARunSentMeanwhile)
{
    expectSyncProblems(1);   // the run held back
    signIn();
    workouts.seedLog(kUser, serverLog(3, "1", "Tue Nov 14 20:00:00 UTC 2023"));   // offered by the prompt
    auto waiting = makeLog(0, 100);
    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil([] { return !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty(); }));
    bool reset = false;
    HistoryReset::resetAppWhenSyncQuiet([&] { reset = true; });
    const QString othersEnd = "Tue Nov 14 23:00:00 UTC 2023";
    workouts.seedLog(kUser, serverLog(0, "1", othersEnd));

    alertsTitled(SyncWorkoutHelper::kPromptTitle).first()->dismissWithClickedButtonIndex(1, false);
    ASSERT_TRUE(waitUntil(
        [&] { return reset && !SyncWorkoutHelper::syncInProgress() && WorkoutUploadsInFlight::shared().isEmpty(); }));
    drainEvents();

    QStringList ends;
    for (const QVariant &run : workouts.logsOf(kUser)) {
        if (run.toMap().value("workoutName") == serverLog(0, "1", othersEnd).value("workoutName"))
            ends << run.toMap().value("completionDate").toString();
    }
    EXPECT_EQ(ends, QStringList{othersEnd}) << "the other device's run is kept";
    EXPECT_FALSE(waiting->uploaded());
}

// "Clear history" deletes what the history held when it was tapped: a run
// finished while the server's delete is on its way stays, and goes up with
// the next pass.
TEST_F(SyncRoutesAndDeletesTest, ClearHistoryKeepsARunFinishedAfterTheTap)
{
    signIn();
    makeLog(0, 0);
    makeLog(1, 10);
    ASSERT_TRUE(runPass(helper));
    const auto deleteAll = holdRequestsTo(WorkoutNetworkHelper::kDeleteAllPath);
    const auto arrived = [deleteAll] { return deleteAll->hasArrived(); };

    std::optional<std::optional<platform::Error>> outcome;
    HistoryReset::resetWorkoutLog(
        [&](const std::optional<platform::Error> &error) { outcome = error; });
    ASSERT_TRUE(waitUntil(arrived));
    auto later = makeLog(4, 20);   // finished while the delete is on its way
    deleteAll->release();
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    EXPECT_FALSE(*outcome);
    const auto logs = m_logs->getAllWorkoutLogs();
    ASSERT_EQ(logs.size(), 1) << "the run finished after the tap stays";
    EXPECT_EQ(logs.first(), later);
    EXPECT_TRUE(workouts.logsOf(kUser).isEmpty());

    apiService.setFaults({});
    ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(later->uploaded());
    EXPECT_EQ(workouts.logsOf(kUser).size(), 1);
}

} // namespace
} // namespace kova::test

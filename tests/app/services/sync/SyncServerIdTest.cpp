#include "app/services/sync/KovaJournalAPIManager.h"
#include "tests/app/services/sync/SyncTestSupport.h"

#include <condition_variable>
#include <mutex>

namespace kova::test {
namespace {

// Holds the first upload at the service until released.
struct UploadLatch
{
    std::mutex mutex;
    std::condition_variable changed;
    bool arrived = false;
    bool open = false;
    bool used = false;

    void release()
    {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
};

// The server keeps a run under (workout, place) and gives its id to
// whatever lands there: a device must never take the id for the run.
class SyncServerIdTest : public WorkoutSyncTest
{
protected:
    std::shared_ptr<UploadLatch> latch = std::make_shared<UploadLatch>();

    void TearDown() override
    {
        latch->release();
        WorkoutSyncTest::TearDown();
    }

    void holdFirstUpload()
    {
        apiService.setFaults([latch = latch](const RecordedRequest &request) {
            if (request.path != WorkoutNetworkHelper::kUploadPath)
                return LocalService::Fault::None;
            std::unique_lock lock(latch->mutex);
            if (std::exchange(latch->used, true))
                return LocalService::Fault::None;
            latch->arrived = true;
            latch->changed.notify_all();
            latch->changed.wait(lock, [&] { return latch->open; });
            return LocalService::Fault::None;
        });
    }

    // The end second of the server's run under `guid`; -1 for none.
    qint64 serverEndOf(const QString &guid) const
    {
        for (const QVariant &item : workouts.logsOf(kUser)) {
            const QVariantMap listed = item.toMap();
            if (listed.value("guid").toString() != guid)
                continue;
            const auto end = WorkoutWireFormat::completionDateFromText(listed.value("completionDate").toString());
            return end ? end->toSecsSinceEpoch() : -1;
        }
        return -1;
    }
    static qint64 endOf(const std::shared_ptr<WorkoutLogRecord> &log) { return qint64(log->workoutEndTime()); }
};

// Another run of the day landed at a synced run's place (as a second
// device's, or an old upload of a run removed since): the server keeps the
// synced run's id for it. The synced run is not on the server any more: it
// goes up again, and the run under its old id is another run.
TEST_F(SyncServerIdTest, ARunWhoseIdTheServerKeepsForAnotherRunGoesUpAgain)
{
    signIn();
    auto later = makeLog(0, 200);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(later->uploaded());
    const QString oldId = later->workoutGuid();

    auto earlier = makeLog(0, 100);   // the day's first run now: place 1
    SyncCalls sent;
    helper->networkHelper()->syncWorkoutLog(earlier, sent.onAnswer(), sent.onFailure());
    ASSERT_TRUE(waitUntil([&] { return sent.total() == 1; }));
    ASSERT_EQ(serverEndOf(oldId), endOf(earlier)) << "the server keeps the id for the other run";
    m_logs->removeWorkoutLog(earlier);   // removed from the device only

    ASSERT_TRUE(runPass(helper, 1)) << "the run under the old id is offered as another run";
    ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(later->uploaded());
    EXPECT_NE(later->workoutGuid(), oldId);
    EXPECT_EQ(serverEndOf(later->workoutGuid()), endOf(later));
    EXPECT_EQ(workouts.logsOf(kUser).size(), 2);
}

// A run moved from the legacy archive (no server id) whose copy the server
// lost (a delete the user saw fail, its answer lost, went through after all)
// goes up again, as a run with an id does.
TEST_F(SyncServerIdTest, ARunWithoutAnIdWhoseCopyTheServerLostGoesUpAgain)
{
    signIn();
    auto log = makeLog(0, 100);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(log->uploaded());
    const QString oldId = log->workoutGuid();
    log->setWorkoutGuid(QString());
    m_logs->saveWorkoutLog(log);
    ASSERT_TRUE(workouts.removeLog(kUser, oldId));

    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(log->uploaded());
    ASSERT_EQ(workouts.logsOf(kUser).size(), 1);
    EXPECT_EQ(serverEndOf(workouts.logsOf(kUser).first().toMap().value("guid").toString()), endOf(log));
}

// An upload still out for a run removed from the device since may land at
// any place of its workout: no other run of that workout goes up until it
// has answered.
TEST_F(SyncServerIdTest, AnUploadOutForARemovedRunHoldsItsWorkoutsPlaces)
{
    expectSyncProblems(1);   // the runs held back
    signIn();
    auto gone = makeLog(0, 100);
    holdFirstUpload();
    SyncCalls held;
    helper->networkHelper()->syncWorkoutLog(gone, held.onAnswer(), held.onFailure());
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(latch->mutex);
        return latch->arrived;
    }));
    m_logs->removeWorkoutLog(gone);
    auto later = makeLog(0, 200);

    ASSERT_TRUE(runPass(helper));
    EXPECT_FALSE(later->uploaded()) << "held back while the removed run's upload is out";
    EXPECT_TRUE(uploads().isEmpty()) << "nothing sent (the held upload is recorded once handled)";

    latch->release();
    ASSERT_TRUE(waitUntil([&] { return held.total() == 1; }));
    ASSERT_TRUE(runPass(helper, 1)) << "the removed run landed: it is offered back";
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(later->uploaded());
    EXPECT_EQ(serverEndOf(later->workoutGuid()), endOf(later));
    EXPECT_EQ(workouts.logsOf(kUser).size(), 2);
}

// An edit made while its run's upload is on its way goes up once that
// upload has answered. Meanwhile a run ending before it was finished (the
// clock set back): the run moved down a place, to where the server keeps a
// run of another device. The edit never lands over that run; it waits.
TEST_F(SyncServerIdTest, AnEditThatWaitedNeverLandsOverAnotherRunAtItsRunsNewPlace)
{
    signIn();
    auto run = makeLog(0, 100);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(run->uploaded());
    // Another device's run, ending after it: place 2.
    const qint64 otherEnd = endOf(run) + 50;
    const QString other = workouts.insertLog(kUser, serverLog(0, "2", "Tue Nov 14 21:42:30 UTC 2023"));
    ASSERT_EQ(serverEndOf(other), otherEnd);

    holdFirstUpload();
    run->setMessage("first edit");
    run->setUploaded(false);
    m_logs->saveObject(run);
    SyncCalls first;
    helper->networkHelper()->syncWorkoutLog(run, first.onAnswer(), first.onFailure());
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(latch->mutex);
        return latch->arrived;
    }));
    run->setMessage("second edit");
    run->setUploaded(false);
    m_logs->saveObject(run);
    SyncCalls second;
    WorkoutNetworkHelper pager;
    pager.syncWorkoutLog(run, second.onAnswer(), second.onFailure());   // waits for the first
    makeLog(0, 50);   // the run's place is 2 now
    latch->release();

    ASSERT_TRUE(waitUntil([&] { return first.total() == 1 && second.total() == 1; }));
    EXPECT_EQ(serverEndOf(other), otherEnd) << "the other device's run was overwritten";
    EXPECT_FALSE(run->uploaded()) << "the edit waits for a pass";
}

// A run's first upload is on its way, with an edit waiting on it, when a
// run ending before it is finished: the upload lands at place 1, where the
// earlier run belongs. The edit goes up at the run's new place once the list
// allows it, and a pass puts the earlier run over the old copy at place 1.
TEST_F(SyncServerIdTest, AnEditThatWaitedGoesUpAtItsRunsNewPlaceAndTheEarlierRunTakesTheOldOne)
{
    signIn();
    auto run = makeLog(0, 100);
    holdFirstUpload();
    SyncCalls first;
    helper->networkHelper()->syncWorkoutLog(run, first.onAnswer(), first.onFailure());
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard lock(latch->mutex);
        return latch->arrived;
    }));
    run->setMessage("edited on its way");
    m_logs->saveObject(run);
    SyncCalls second;
    WorkoutNetworkHelper pager;
    pager.syncWorkoutLog(run, second.onAnswer(), second.onFailure());   // waits for the first
    auto earlier = makeLog(0, 50);   // the run's place is 2 now
    latch->release();

    ASSERT_TRUE(waitUntil([&] { return first.total() == 1 && second.total() == 1; }));
    ASSERT_TRUE(run->uploaded()) << "the edit went up at the run's new place";
    EXPECT_EQ(serverEndOf(run->workoutGuid()), endOf(run));

    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(run->uploaded());
    EXPECT_TRUE(earlier->uploaded());
    QHash<QString, QVariantMap> byPlace;
    for (const QVariant &item : workouts.logsOf(kUser))
        byPlace.insert(item.toMap().value("iteration").toString(), item.toMap());
    ASSERT_EQ(byPlace.size(), 2);
    EXPECT_EQ(byPlace.value("1").value("guid").toString(), earlier->workoutGuid());
    EXPECT_EQ(serverEndOf(earlier->workoutGuid()), endOf(earlier));
    EXPECT_EQ(byPlace.value("2").value("guid").toString(), run->workoutGuid());
    EXPECT_EQ(byPlace.value("2").value("message").toString(), "edited on its way");
}

// A run ending before two synced runs is finished (the clock set back):
// each moves down a place. The place after them holds a run of another
// device that the user has not imported, so the later synced run cannot go
// up to its new place in this pass. Its copy stays on the server until it
// can: no run of the day is sent over it.
TEST_F(SyncServerIdTest, ARunThatMustWaitKeepsItsCopyUntilItCanGoUpAgain)
{
    expectSyncProblems(1);   // the run held back
    signIn();
    auto first = makeLog(0, 100);
    auto second = makeLog(0, 200);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(second->uploaded());
    workouts.insertLog(kUser, serverLog(0, "3", "Tue Nov 14 21:45:00 UTC 2023"));   // ends after both
    auto earlier = makeLog(0, 50);

    ASSERT_TRUE(runPass(helper, 0)) << "No thanks: the other device's run stays on the server only";
    const QVariantList held = workouts.logsOf(kUser);
    EXPECT_TRUE(std::any_of(held.cbegin(), held.cend(), [&](const QVariant &item) {
        return WorkoutWireFormat::isListedCopyOf(plan(), item.toMap(), *second);
    })) << "the later run's copy was sent over";

    ASSERT_TRUE(runPass(helper, 1)) << "OK imports the other device's run";
    ASSERT_TRUE(runPass(helper));
    for (const auto &log : {earlier, first, second})
        EXPECT_TRUE(log->uploaded());
    EXPECT_EQ(workouts.logsOf(kUser).size(), 4);
}

// A delete the user saw fail (its answer lost) took the run's copy off the
// server; an edit of the run then went up, landed as a new run under
// another id, and its answer was lost too. The user deletes the run again:
// the copy under the new id goes with it, and no pass offers it back.
TEST_F(SyncServerIdTest, ADeleteAfterAnUploadWhoseAnswerWasLostTakesTheCopyItLeft)
{
    signIn();
    auto run = makeLog(0, 100);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(run->uploaded());
    const QString oldId = run->workoutGuid();
    ASSERT_TRUE(workouts.removeLog(kUser, oldId));   // the delete that landed unheard

    run->setMessage(QStringLiteral("edited"));
    run->setUploaded(false);
    m_logs->saveWorkoutLog(run);
    apiService.setFaults([](const RecordedRequest &request) {
        return request.path == WorkoutNetworkHelper::kUploadPath ? LocalService::Fault::DropAfterHandling
                                                                 : LocalService::Fault::None;
    });
    SyncCalls sent;
    helper->networkHelper()->syncWorkoutLog(run, sent.onAnswer(), sent.onFailure());
    ASSERT_TRUE(waitUntil([&] { return sent.total() == 1; }));
    ASSERT_EQ(sent.failures.size(), 1);
    ASSERT_EQ(workouts.logsOf(kUser).size(), 1) << "the edit landed as a new run";
    ASSERT_NE(workouts.logsOf(kUser).first().toMap().value("guid").toString(), oldId);
    apiService.setFaults({});

    std::optional<std::optional<platform::Error>> outcome;
    auto manager = std::make_shared<KovaJournalAPIManager>();
    manager->deleteWorkoutWithListLogModel({0, 0, 0, run},
                                           [&outcome](const std::optional<platform::Error> &error, const QString &) {
                                               outcome = error;
                                           });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_FALSE(*outcome);
    m_logs->removeWorkoutLog(run);
    EXPECT_TRUE(workouts.logsOf(kUser).isEmpty()) << "the copy the lost upload left stays on the server";
    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil([] {
        return !SyncWorkoutHelper::syncInProgress() || !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty();
    }));
    EXPECT_TRUE(alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty()) << "the deleted run is offered back";
}

} // namespace
} // namespace kova::test

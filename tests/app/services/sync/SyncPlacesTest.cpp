#include "app/services/sync/KovaJournalAPIManager.h"
#include "tests/app/services/sync/SyncTestSupport.h"

namespace kova::test {
namespace {

// The server keeps a run at its place among its workout's runs. Where an
// earlier run of a day never landed and then went from the device, the
// runs of that day that did land sit a place too high: a pass brings each
// to its own place, so the places run 1..n and each run's id is its copy's
// at its place.
class SyncPlacesTest : public WorkoutSyncTest, public ::testing::WithParamInterface<int>
{
protected:
    // The server's runs of plan index `index`: place -> (id, end second).
    QMap<qint64, std::pair<QString, qint64>> serverPlacesOf(qint32 index) const
    {
        QMap<qint64, std::pair<QString, qint64>> places;
        for (const QVariant &item : workouts.logsOf(kUser)) {
            const QVariantMap listed = item.toMap();
            if (listed.value("workoutName") != nameOf(index))
                continue;
            const auto end = WorkoutWireFormat::completionDateFromText(listed.value("completionDate").toString());
            places.insert(listed.value("iteration").toLongLong(),
                          {listed.value("guid").toString(), end ? end->toSecsSinceEpoch() : -1});
        }
        return places;
    }
    // What the server should hold for `runs`, oldest first: each at its
    // place under its own id.
    static QMap<qint64, std::pair<QString, qint64>> placesOf(const QList<std::shared_ptr<WorkoutLogRecord>> &runs)
    {
        QMap<qint64, std::pair<QString, qint64>> places;
        for (qsizetype i = 0; i < runs.size(); ++i)
            places.insert(i + 1, {runs.at(i)->workoutGuid(), qint64(runs.at(i)->workoutEndTime())});
        return places;
    }

    void upload(const std::shared_ptr<WorkoutLogRecord> &log)
    {
        SyncCalls sent;
        helper->networkHelper()->syncWorkoutLog(log, sent.onAnswer(), sent.onFailure());
        ASSERT_TRUE(waitUntil([&] { return sent.total() == 1; }));
        ASSERT_EQ(sent.successes, 1);
    }
    // The Log tab's delete of one run; the run goes once the server answered.
    void deleteRun(const std::shared_ptr<WorkoutLogRecord> &log)
    {
        std::optional<std::optional<platform::Error>> outcome;
        auto manager = std::make_shared<KovaJournalAPIManager>();
        const auto day = DBDataHelperManager::sharedManager().workoutDayArrayWithIndex(quint32(log->workoutIndex()));
        manager->deleteWorkoutWithListLogModel({log->workoutIndex(), 0, day.indexOf(log), log},
                                               [&](const std::optional<platform::Error> &error, const QString &) {
                                                   outcome = error;
                                                   if (!error)
                                                       m_logs->removeWorkoutLog(log);
                                               });
        ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
        ASSERT_FALSE(*outcome);
    }
};

// The day's first run never reaches the server; the later ones land, each
// at the place it had then (2, 3, ...); the first run is then deleted. All
// the device holds is uploaded, yet the server's runs sit a place too high.
TEST_P(SyncPlacesTest, RunsThatLandedAboveARunThatNeverDidGoToTheirOwnPlaces)
{
    const int landed = GetParam();
    signIn();
    auto never = makeLog(0, 0);
    QList<std::shared_ptr<WorkoutLogRecord>> runs;
    for (int i = 1; i <= landed; ++i) {
        runs << makeLog(0, 100.0 * i);
        upload(runs.last());
    }
    ASSERT_EQ(serverPlacesOf(0).firstKey(), 2) << "they landed above the first run's place";
    deleteRun(never);

    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(runPass(helper));
    for (const auto &run : runs)
        EXPECT_TRUE(run->uploaded());
    EXPECT_EQ(serverPlacesOf(0), placesOf(runs));
    EXPECT_TRUE(alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty()) << "no old copy is offered";
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), runs.size());
}

INSTANTIATE_TEST_SUITE_P(Landed, SyncPlacesTest, ::testing::Values(1, 3));

// A pass moving a run up a place sends it to its new place before the
// earlier run goes to the old one; cut off between the two (by a Reset App
// waiting for it, which then removed both runs from the device), it leaves
// the run at both places. A device that imports the day takes the run
// once, and the copy one too many goes.
TEST_F(WorkoutSyncTest, ARunTheServerHoldsAtTwoPlacesComesToTheDeviceOnce)
{
    signIn();
    const QString kept = workouts.seedLog(kUser, serverLog(2, "1"));
    workouts.seedLog(kUser, serverLog(2, "2"));
    ASSERT_TRUE(runPass(helper, 1));   // "OK"
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(runPass(helper));
    const auto logs = m_logs->getAllWorkoutLogs();
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(logs.first()->uploaded());
    EXPECT_EQ(logs.first()->workoutGuid(), kept);
    const QVariantList listed = workouts.logsOf(kUser);
    ASSERT_EQ(listed.size(), 1) << "the copy one too many is deleted";
    EXPECT_EQ(listed.first().toMap().value("guid").toString(), kept);
}

// The same for a run moved from the legacy archive (no server id): the
// server knows it by its place, and the copy at another place goes.
TEST_F(WorkoutSyncTest, ARunWithoutAnIdThatTheServerHoldsAtTwoPlacesKeepsOneCopy)
{
    signIn();
    auto run = makeLog(2, 0);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(run->uploaded());
    QVariantMap copy = workouts.logsOf(kUser).first().toMap();
    copy.remove("guid");
    copy.insert("iteration", "2");
    workouts.seedLog(kUser, copy);
    run->setWorkoutGuid(QString());   // as moved from the archive
    m_logs->saveWorkoutLog(run);

    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(run->uploaded());
    const QVariantList listed = workouts.logsOf(kUser);
    ASSERT_EQ(listed.size(), 1) << "the copy one too many is deleted";
    EXPECT_EQ(listed.first().toMap().value("iteration").toString(), "1");
}

// Another device's run sits at the place an earlier run of this device
// belongs at, and the user declines its import. The earlier run waits for
// it and the user hears so; nothing else keeps its log in memory (as after
// a relaunch), so the pass holds it back by the log itself.
TEST_F(WorkoutSyncTest, ARunHeldBackForARunOnlyTheServerHasIsNotSentOverIt)
{
    expectSyncProblems(1);   // the run held back
    signIn();
    const QString theirs = workouts.seedLog(kUser, serverLog(0, "1", "Tue Nov 14 23:00:00 UTC 2023"));
    makeLog(0, 0);   // ends before their run
    makeLog(1, 0);   // free to go
    makeLog(2, 0);

    ASSERT_TRUE(runPass(helper, 0));   // "No thanks"
    QStringList sent;
    for (const auto &upload : uploads())
        sent << formOf(upload).value("workoutName").toString();
    EXPECT_EQ(sent.size(), 2);
    EXPECT_FALSE(sent.contains(nameOf(0))) << "nothing goes up over their run";
    qsizetype atPlaceOne = 0;
    for (const QVariant &item : workouts.logsOf(kUser)) {
        const QVariantMap listed = item.toMap();
        if (listed.value("workoutName") == nameOf(0)) {
            ++atPlaceOne;
            EXPECT_EQ(listed.value("guid").toString(), theirs);
            EXPECT_EQ(listed.value("completionDate").toString(), "Tue Nov 14 23:00:00 UTC 2023");
        }
    }
    EXPECT_EQ(atPlaceOne, 1);
    EXPECT_EQ(m_logs->workoutLogsNotUploaded().size(), 1);
    EXPECT_EQ(alertsTitled(SyncWorkoutHelper::kProblemTitle).size(), 1) << "the user hears that it waits";
}

// A run of this device sits at place 1 and another device's later run at
// place 2; then a run ending before the first comes to the device, and the
// user declines the other device's run. The first run cannot go up to its
// new place (place 2 holds a run the device does not have), so the earlier
// run must not take place 1 over it: that copy is the first run's only one
// on the server, and the device may yet lose the run (Reset App) before it
// lands again.
TEST_F(WorkoutSyncTest, ARunThatCannotMoveToItsNewPlaceKeepsItsCopyUntilItCan)
{
    expectSyncProblems(1);   // the runs held back
    signIn();
    auto first = makeLog(0, 10);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(first->uploaded());
    workouts.seedLog(kUser, serverLog(0, "2", "Tue Nov 14 23:00:00 UTC 2023"));
    makeLog(0, 0);   // ends before the first run
    const qsizetype sentBefore = uploads().size();

    ASSERT_TRUE(runPass(helper, 0));   // "No thanks"
    EXPECT_EQ(uploads().size(), sentBefore) << "nothing goes up over the first run's copy";
    bool firstStillThere = false;
    for (const QVariant &item : workouts.logsOf(kUser))
        firstStillThere = firstStillThere || WorkoutWireFormat::isListedCopyOf(plan(), item.toMap(), *first);
    EXPECT_TRUE(firstStillThere) << "the first run keeps its copy on the server";
    EXPECT_EQ(alertsTitled(SyncWorkoutHelper::kProblemTitle).size(), 1) << "the user hears that the runs wait";
}

// A run ending before one that went up comes to the device: the run that
// went up moves up a place and the earlier run takes its old place. While
// its move has not landed, the copy at its old place is its only one on the
// server, and the device may yet lose the run (Reset App) before a pass
// sends it again: the earlier run takes that place only once the moved run
// sits at its new one.
TEST_F(WorkoutSyncTest, ARunWhoseMoveFailedKeepsItsCopyAtItsOldPlace)
{
    expectSyncProblems(1);   // the failed upload
    signIn();
    auto first = makeLog(0, 10);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(first->uploaded());
    auto earlier = makeLog(0, 0);
    apiService.setFaults([](const RecordedRequest &request) {
        return request.path == WorkoutNetworkHelper::kUploadPath && formOf(request).value("iteration") == "2"
                   ? LocalService::Fault::ServerError
                   : LocalService::Fault::None;
    });

    ASSERT_TRUE(runPass(helper));
    const auto copiesOf = [&](const std::shared_ptr<WorkoutLogRecord> &log) {
        qsizetype copies = 0;
        for (const QVariant &item : workouts.logsOf(kUser))
            copies += WorkoutWireFormat::isListedCopyOf(plan(), item.toMap(), *log) ? 1 : 0;
        return copies;
    };
    EXPECT_EQ(copiesOf(first), 1) << "the moved run keeps its copy at its old place";

    apiService.setFaults({});
    ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(first->uploaded());
    EXPECT_TRUE(earlier->uploaded());
    EXPECT_EQ(copiesOf(first), 1);
    EXPECT_EQ(copiesOf(earlier), 1);
    const QVariantList listed = workouts.logsOf(kUser);
    ASSERT_EQ(listed.size(), 2);
    for (const QVariant &item : listed) {
        const QVariantMap run = item.toMap();
        const auto &own = run.value("iteration") == "1" ? earlier : first;
        EXPECT_TRUE(WorkoutWireFormat::isListedCopyOf(plan(), run, *own)) << "place " << qPrintable(run.value("iteration").toString());
        EXPECT_EQ(run.value("guid").toString(), own->workoutGuid());
    }
}

// Each of two runs' places holds the other's copy (another device counted
// them the other way round): neither can wait for the other to move first,
// so both go up at once.
TEST_F(WorkoutSyncTest, TwoRunsAtEachOthersPlacesBothGoUp)
{
    signIn();
    auto earlier = makeLog(0, 0);
    auto later = makeLog(0, 10);
    QVariantMap laterCopy = serverLog(0, "1", "Tue Nov 14 21:40:10 UTC 2023");
    laterCopy.insert("elapsedTime", "1810000");
    workouts.seedLog(kUser, laterCopy);
    workouts.seedLog(kUser, serverLog(0, "2", "Tue Nov 14 21:40:00 UTC 2023"));

    ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(earlier->uploaded());
    EXPECT_TRUE(later->uploaded());
    for (const QVariant &item : workouts.logsOf(kUser)) {
        const QVariantMap run = item.toMap();
        const auto &own = run.value("iteration") == "1" ? earlier : later;
        EXPECT_TRUE(WorkoutWireFormat::isListedCopyOf(plan(), run, *own)) << "place " << qPrintable(run.value("iteration").toString());
    }
}

} // namespace
} // namespace kova::test

#include "app/services/history/GpsRoutePoint.h"
#include "app/services/sync/KovaJournalAPIManager.h"
#include "app/services/sync/WorkoutNetworkUploader.h"
#include "platform/foundation/AppFolders.h"
#include "tests/app/services/sync/SyncTestSupport.h"

#include <QFile>

namespace kova::test {
namespace {

class SyncPassTest : public WorkoutSyncTest
{
protected:
    int eventCount(const QString &name) const
    {
        int count = 0;
        for (const LoggedEvent &logged : events)
            count += logged.name == name;
        return count;
    }
};

TEST_F(SyncPassTest, WithEveryServerLogOnTheDeviceThePassUploadsWithoutAsking)
{
    signIn();
    // The server's copy of `synced` (its end second and elapsed time).
    const QString guid = workouts.seedLog(kUser, serverLog(0, "1", "Tue Nov 14 21:40:00 UTC 2023"));
    auto synced = makeLog(0, 0);
    synced->setWorkoutGuid(guid);
    synced->setUploaded(true);
    m_logs->saveWorkoutLog(synced);
    auto pending = makeLog(1, 10);

    ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty());
    EXPECT_EQ(uploads().size(), 1);
    EXPECT_TRUE(pending->uploaded());
    EXPECT_EQ(workouts.logsOf(kUser).size(), 2);
}

TEST_F(SyncPassTest, AnEmptyServerListStillUploads)
{
    signIn();
    apiService.enqueue("POST", WorkoutNetworkHelper::kListPath,
                       ScriptedAnswer::json(QVariantMap{{"success", true},
                                                        {"results", QVariantMap{{"enduranceWorkoutsForUsers",
                                                                                 QVariantMap{{"enduranceWorkoutsForUsers", QVariantList{}}}}}}}));
    auto pending = makeLog(0, 0);
    ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(pending->uploaded());
}

TEST_F(SyncPassTest, AFailedOrRefusedListEndsThePassWithoutUploads)
{
    signIn();
    makeLog(0, 0);
    apiService.enqueue("POST", WorkoutNetworkHelper::kListPath, ScriptedAnswer::json(QVariantMap{{"success", false}}));
    ASSERT_TRUE(runPass(helper));
    apiService.setFaults([](const RecordedRequest &) { return LocalService::Fault::ServerError; });
    ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_EQ(eventCount("FAILED_TO_SYNC"), 2);
    EXPECT_TRUE(alertsTitled(SyncWorkoutHelper::kProblemTitle).isEmpty());
}

TEST_F(SyncPassTest, NoThanksImportsNothingUploadsAndAsksAgainNextPass)
{
    signIn();
    workouts.seedLog(kUser, serverLog(5, "1"));
    auto pending = makeLog(0, 0);

    ASSERT_TRUE(runPass(helper, 0));
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 1);
    EXPECT_TRUE(pending->uploaded());
    EXPECT_EQ(changedNotifications, 0);

    ASSERT_TRUE(runPass(helper, 0)) << "the prompt comes back";
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 1);
}

TEST_F(SyncPassTest, ServerLogsOfNoPlanWorkoutAreNeverOffered)
{
    signIn();
    QVariantMap stray = serverLog(0, "1");
    stray.insert("workoutName", "SOME OTHER PLAN");
    workouts.seedLog(kUser, stray);
    ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty());
    EXPECT_TRUE(m_logs->getAllWorkoutLogs().isEmpty());
}

TEST_F(SyncPassTest, AnImportBringsTheLogWithItsRoute)
{
    signIn();
    workouts.seedLog(kUser, serverLog(6, "1"), routeContainer(3));
    const qint64 routeCounter = legacy->workoutRouteNum;

    ASSERT_TRUE(runPass(helper, 1));
    const auto logs = m_logs->getAllWorkoutLogs();
    ASSERT_EQ(logs.size(), 1);
    const auto imported = logs[0];
    EXPECT_EQ(imported->workoutIndex(), 6);
    EXPECT_EQ(imported->workoutStatus(), 2);
    EXPECT_TRUE(imported->uploaded());
    EXPECT_EQ(imported->workoutGuid(), workouts.logsOf(kUser).value(0).toMap().value("guid").toString());
    EXPECT_EQ(imported->workoutStartTime(), clock.clock.now()) << "the import time";
    EXPECT_EQ(imported->workoutEndTime(), 1'699'992'800.0);
    EXPECT_EQ(imported->calories(), -1.0f);
    EXPECT_TRUE(imported->exerciseLog().isEmpty());
    EXPECT_EQ(logsAtNotification, QList<qsizetype>{1});

    EXPECT_EQ(legacy->workoutRouteNum, routeCounter + 1);
    const auto saved = UserData::loadFromFile();
    EXPECT_TRUE(saved->readFromArchive());
    EXPECT_EQ(saved->workoutRouteNum, routeCounter + 1) << "the spent route number is in the archive at once";
    EXPECT_EQ(QFile::permissions(UserData::archiveFilePath()),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

    ASSERT_TRUE(waitUntil([&] { return imported->EntityByGpsRoute().has_value(); }));
    const auto route = decodeRouteDocument(*imported->EntityByGpsRoute());
    ASSERT_TRUE(route);
    EXPECT_EQ(route->size(), 3);
    EXPECT_TRUE(uploads().isEmpty()) << "an imported log is not sent back";
}

TEST_F(SyncPassTest, ARouteAnswered500LeavesTheImportWithoutRouteAndTheNumberSpent)
{
    signIn();
    workouts.seedLog(kUser, serverLog(6, "1"), routeContainer(3));
    apiService.enqueue("POST", WorkoutNetworkHelper::kRoutePath, ScriptedAnswer::text(routeContainer(3), 500));
    const qint64 routeCounter = legacy->workoutRouteNum;

    ASSERT_TRUE(runPass(helper, 1));
    ASSERT_TRUE(waitUntil([&] { return apiRequests(WorkoutNetworkHelper::kRoutePath).size() == 1; }));
    drainEvents();
    const auto logs = m_logs->getAllWorkoutLogs();
    ASSERT_EQ(logs.size(), 1);
    EXPECT_FALSE(logs[0]->EntityByGpsRoute());
    EXPECT_EQ(legacy->workoutRouteNum, routeCounter + 1);
    EXPECT_FALSE(QFile::exists(platform::AppFolders::documents() + QString::asprintf("/route_%04lld.dat", routeCounter + 1)));
}

// Two uploads reach the server but their answers are lost. The next pass
// finds them in the list: the log left as it was sent takes the server's id
// and is not sent again; the one edited since keeps waiting and sends the
// edit under that id.
TEST_F(SyncPassTest, AServerLogMatchingAPendingLogIsThatLogsLostAnswer)
{
    signIn();
    auto kept = makeLog(3, 0);
    auto edited = makeLog(4, 10);
    // Every upload loses its answer, the client's quiet resends as well.
    apiService.setFaults([](const RecordedRequest &request) {
        return request.path == WorkoutNetworkHelper::kUploadPath ? LocalService::Fault::DropAfterHandling
                                                                 : LocalService::Fault::None;
    });
    SyncCalls lost;
    for (const auto &log : {kept, edited})
        helper->networkHelper()->syncWorkoutLog(log, lost.onAnswer(), lost.onFailure());
    ASSERT_TRUE(waitUntil([&] { return lost.total() == 2; }));
    ASSERT_EQ(lost.failures.size(), 2);
    apiService.setFaults({});
    QMap<QString, QString> guidOf;
    for (const QVariant &item : workouts.logsOf(kUser))
        guidOf.insert(item.toMap().value("workoutName").toString(), item.toMap().value("guid").toString());
    ASSERT_EQ(guidOf.size(), 2);
    edited->setMessage("Edited after the answer was lost");
    m_logs->saveWorkoutLog(edited);
    apiService.clearRequests();

    ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty()) << "nothing to import";
    EXPECT_TRUE(kept->uploaded());
    EXPECT_EQ(kept->workoutGuid(), guidOf.value(nameOf(3)));
    EXPECT_TRUE(edited->uploaded());
    EXPECT_EQ(edited->workoutGuid(), guidOf.value(nameOf(4)));
    ASSERT_EQ(uploads().size(), 1) << "only the edit goes up";
    EXPECT_EQ(formOf(uploads()[0]).value("message").toString(), "Edited after the answer was lost");
    QStringList messages;
    for (const QVariant &item : workouts.logsOf(kUser))
        messages << item.toMap().value("message").toString();
    messages.sort();
    EXPECT_EQ(messages, (QStringList{"", "Edited after the answer was lost"}));
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 2);
}

// A delete whose answer was lost: the user saw it fail and keeps the run,
// but the server deleted its copy. The next pass finds the copy gone and
// sends the run again.
TEST_F(SyncPassTest, ARunWhoseDeleteAnswerWasLostGoesUpAgain)
{
    signIn();
    auto log = makeLog(2, 0);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(log->uploaded());
    apiService.setFaults([](const RecordedRequest &request) {
        return request.path.startsWith("/fitness/delete") ? LocalService::Fault::DropAfterHandling
                                                          : LocalService::Fault::None;
    });
    std::optional<std::optional<platform::Error>> outcome;
    KovaJournalAPIManager().deleteWorkoutWithListLogModel(
        {2, 0, 0, log}, [&](const std::optional<platform::Error> &error, const QString &) { outcome = error; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(*outcome) << "the user sees the delete fail";
    apiService.setFaults({});
    ASSERT_TRUE(workouts.logsOf(kUser).isEmpty());

    ASSERT_TRUE(runPass(helper));
    const QVariantList held = workouts.logsOf(kUser);
    ASSERT_EQ(held.size(), 1) << "the run is on the server again";
    EXPECT_TRUE(log->uploaded());
    EXPECT_EQ(log->workoutGuid(), held.first().toMap().value("guid").toString());
}

// The server keeps a run under its place among its day's runs. The older of
// two runs is deleted with the answer lost: the server moved the newer one up
// to place 1, while the device still counts the older one there. Sent again
// as new to place 1, the older run must not overwrite the newer one: the
// day's runs go up again, each to its own place, and end with their own ids.
TEST_F(SyncPassTest, ARunSentAgainAfterALostDeleteAnswerDoesNotOverwriteALaterRunOfItsDay)
{
    signIn();
    auto older = makeLog(2, 0);
    auto newer = makeLog(2, 10);
    ASSERT_TRUE(runPass(helper));
    ASSERT_TRUE(older->uploaded() && newer->uploaded());
    apiService.setFaults([](const RecordedRequest &request) {
        return request.path.startsWith("/fitness/delete") ? LocalService::Fault::DropAfterHandling
                                                          : LocalService::Fault::None;
    });
    std::optional<std::optional<platform::Error>> outcome;
    KovaJournalAPIManager().deleteWorkoutWithListLogModel(
        {2, 0, 0, older}, [&](const std::optional<platform::Error> &error, const QString &) { outcome = error; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_TRUE(*outcome) << "the user sees the delete fail";
    apiService.setFaults({});
    ASSERT_EQ(workouts.logsOf(kUser).size(), 1);
    ASSERT_EQ(workouts.logsOf(kUser).first().toMap().value("iteration").toString(), "1") << "the newer run moved up";

    for (int pass = 0; pass < 3; ++pass)
        ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty()) << "nothing of our own is offered back";
    const QVariantList held = workouts.logsOf(kUser);
    ASSERT_EQ(held.size(), 2) << "both runs on the server";
    for (const auto &log : {older, newer}) {
        EXPECT_TRUE(log->uploaded());
        const auto form = WorkoutNetworkHelper::assembleSyncWorkoutLogParamDicFromWorkoutLog(log);
        const auto copy = std::find_if(held.cbegin(), held.cend(), [&](const QVariant &item) {
            return item.toMap().value("iteration") == form->value("iteration");
        });
        ASSERT_NE(copy, held.cend());
        EXPECT_TRUE(WorkoutWireFormat::isListedCopyOf(plan(), copy->toMap(), *log)) << "each run at its own place";
        EXPECT_EQ(log->workoutGuid(), copy->toMap().value("guid").toString());
    }
    EXPECT_NE(older->workoutGuid(), newer->workoutGuid());
}

// Three runs of a day go up from the screens: the first never lands, the
// later two land at places 2 and 3 with their answers lost. The first is
// then deleted (it has no copy there), so the device counts the day's runs
// at places 1 and 2 and the server at 2 and 3. Whether or not the last run
// was edited since, the passes send both runs to their own places, and the
// old copy of the last run, left at place 3, is deleted: the server ends
// holding each run once, where the device counts it.
class DayCountedApart : public SyncPassTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(DayCountedApart, EachRunEndsAtItsOwnPlaceAndNoOldCopyStaysBeyondTheDevicesCount)
{
    signIn();
    auto first = makeLog(1, 0);
    auto second = makeLog(1, 10);
    auto third = makeLog(1, 20);
    apiService.setFaults([](const RecordedRequest &request) {
        if (request.path != WorkoutNetworkHelper::kUploadPath)
            return LocalService::Fault::None;
        return formOf(request).value("iteration").toString() == "1" ? LocalService::Fault::DropBeforeHandling
                                                                    : LocalService::Fault::DropAfterHandling;
    });
    SyncCalls sent;
    for (const auto &log : {first, second, third})
        helper->networkHelper()->syncWorkoutLog(log, sent.onAnswer(), sent.onFailure());
    ASSERT_TRUE(waitUntil([&] { return sent.total() == 3; }));
    ASSERT_EQ(sent.failures.size(), 3) << "no answer reached the device";
    apiService.setFaults({});
    ASSERT_EQ(workouts.logsOf(kUser).size(), 2) << "the later two landed";

    std::optional<std::optional<platform::Error>> outcome;
    KovaJournalAPIManager().deleteWorkoutWithListLogModel(
        {1, 0, 0, first}, [&](const std::optional<platform::Error> &error, const QString &) { outcome = error; });
    ASSERT_TRUE(waitUntil([&] { return outcome.has_value(); }));
    ASSERT_FALSE(*outcome);
    m_logs->removeWorkoutLog(first);   // what the screens do on success
    if (GetParam()) {
        third->setVisibility("PRIVATE");
        m_logs->saveWorkoutLog(third);
    }

    for (int pass = 0; pass < 3; ++pass)
        ASSERT_TRUE(runPass(helper));
    EXPECT_TRUE(alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty());
    const QVariantList held = workouts.logsOf(kUser);
    EXPECT_EQ(held.size(), 2) << "each run once on the server";
    for (const auto &log : {second, third}) {
        EXPECT_TRUE(log->uploaded());
        const auto form = WorkoutNetworkHelper::assembleSyncWorkoutLogParamDicFromWorkoutLog(log);
        const auto copy = std::find_if(held.cbegin(), held.cend(), [&](const QVariant &item) {
            return item.toMap().value("guid").toString() == log->workoutGuid();
        });
        ASSERT_NE(copy, held.cend());
        EXPECT_TRUE(WorkoutWireFormat::isListedCopyOf(plan(), copy->toMap(), *log));
        EXPECT_EQ(copy->toMap().value("iteration"), form->value("iteration")) << "each run at its own place";
    }
}

INSTANTIATE_TEST_SUITE_P(LastRun, DayCountedApart, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("EditedSinceItWasSent") : std::string("AsSent");
                         });

// The server keeps a log by (workout name, iteration). A pending run that
// ended before an imported one of the same day counts as iteration 1, where
// the server keeps the imported run: the pending run takes that place and
// its id, the imported run goes up again to its own place, and no two local
// logs ever share an id.
TEST_F(SyncPassTest, APendingRunEndedBeforeAnImportedOneTakesItsPlaceAndTheImportedOneMovesUp)
{
    signIn();
    auto pending = makeLog(2, 0);
    const QString laterEnd = WorkoutEndpoints::listDateFromUploadDate(WorkoutWireFormat::completionDateText(
        QDateTime::fromSecsSinceEpoch(qint64(pending->workoutEndTime()) + 3600)));
    const QString imported = workouts.seedLog(kUser, serverLog(2, "1", laterEnd));
    ASSERT_TRUE(runPass(helper, 1));
    const auto all = m_logs->getAllWorkoutLogs();
    ASSERT_EQ(all.size(), 2);
    QStringList guids;
    for (const auto &log : all) {
        EXPECT_TRUE(log->uploaded());
        guids << log->workoutGuid();
    }
    EXPECT_EQ(guids.count(imported), 1) << "one local log per server id";
    EXPECT_EQ(pending->workoutGuid(), imported) << "the place and the id the server keeps there";
    const QVariantList held = workouts.logsOf(kUser);
    ASSERT_EQ(held.size(), 2) << "both runs on the server";
    for (const auto &log : all) {
        const auto copy = std::find_if(held.cbegin(), held.cend(), [&](const QVariant &item) {
            return item.toMap().value("guid").toString() == log->workoutGuid();
        });
        ASSERT_NE(copy, held.cend());
        EXPECT_TRUE(WorkoutWireFormat::isListedCopyOf(plan(), copy->toMap(), *log));
    }
}

// The post-workout screen sends a finished run on its own, outside a pass.
// The server keeps a run of that workout the device lacks (not imported
// yet) at the new run's place: the upload waits for the pass, which
// imports that run first, and nothing is overwritten.
TEST_F(SyncPassTest, ARunSentFromTheScreensNeverOverwritesAServerRunTheDeviceLacks)
{
    signIn();
    const QString away = workouts.seedLog(kUser, serverLog(2, "1"));
    auto run = makeLog(2, 0);   // ends after the server's run
    std::optional<bool> sent;
    WorkoutNetworkUploader().syncWorkoutLog(run, [&] { sent = true; }, [&] { sent = false; });
    ASSERT_TRUE(waitUntil([&] { return sent.has_value(); }));
    EXPECT_FALSE(*sent);
    EXPECT_FALSE(run->uploaded());
    ASSERT_EQ(workouts.logsOf(kUser).size(), 1);
    const QVariantMap kept = workouts.logsOf(kUser).first().toMap();
    EXPECT_EQ(kept.value("guid").toString(), away);
    EXPECT_FALSE(WorkoutWireFormat::isListedCopyOf(plan(), kept, *run)) << "the server's run is still there";

    ASSERT_TRUE(runPass(helper, 1));
    EXPECT_TRUE(run->uploaded());
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 2);
    EXPECT_EQ(workouts.logsOf(kUser).size(), 2) << "both runs on the server";
}

TEST_F(SyncPassTest, OnlyCompletedLogsAreUploaded)
{
    signIn();
    auto unfinished = makeLog(0, 0, 1);
    auto completed = makeLog(0, 10, 2);
    ASSERT_TRUE(runPass(helper));
    EXPECT_EQ(uploads().size(), 1);
    EXPECT_TRUE(completed->uploaded());
    EXPECT_FALSE(unfinished->uploaded());
    EXPECT_TRUE(alertsTitled(SyncWorkoutHelper::kProblemTitle).isEmpty());
}

TEST_F(SyncPassTest, TwoFailedUploadsGiveOneAlertAfterTheLastReport)
{
    expectSyncProblems(1);
    signIn();
    for (int i = 0; i < 3; ++i)
        makeLog(i, i * 10);
    auto failing = std::make_shared<std::atomic<int>>(2);
    apiService.setFaults([failing](const RecordedRequest &request) {
        if (request.path == WorkoutNetworkHelper::kUploadPath && failing->fetch_sub(1) > 0)
            return LocalService::Fault::ServerError;
        return LocalService::Fault::None;
    });
    ASSERT_TRUE(runPass(helper));
    EXPECT_EQ(uploads().size(), 3);
    const auto problems = alertsTitled(SyncWorkoutHelper::kProblemTitle);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0]->message(), SyncWorkoutHelper::kProblemMessage);
    EXPECT_EQ(eventCount("FAILED_TO_UPLOAD WORKOUT"), 2);
    EXPECT_EQ(workouts.logsOf(kUser).size(), 1);
}

TEST_F(SyncPassTest, BothOwnersStartingTogetherMakeOnePass)
{
    signIn();
    workouts.seedLog(kUser, serverLog(8, "1"));
    auto first = makeLog(0, 0);
    auto second = makeLog(1, 10);
    auto launchSync = std::make_shared<SyncWorkoutHelper>();
    auto signInSync = std::make_shared<SyncWorkoutHelper>();

    launchSync->synchWorkoutsToServer();
    signInSync->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil([] { return !alertsTitled(SyncWorkoutHelper::kPromptTitle).isEmpty(); }));
    launchSync->synchWorkoutsToServer();   // the pass holds the guard while the prompt is open
    signInSync->synchWorkoutsToServer();
    drainEvents();
    EXPECT_EQ(alertsTitled(SyncWorkoutHelper::kPromptTitle).size(), 1);
    alertsTitled(SyncWorkoutHelper::kPromptTitle).first()->dismissWithClickedButtonIndex(1, false);
    ASSERT_TRUE(waitUntil([] { return !SyncWorkoutHelper::syncInProgress(); }));

    // One pass: its list, and the list the prompt's answer asks for.
    EXPECT_EQ(apiRequests(WorkoutNetworkHelper::kListPath).size(), 2);
    EXPECT_EQ(uploads().size(), 2);
    EXPECT_TRUE(first->uploaded());
    EXPECT_TRUE(second->uploaded());
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 3);
}

// What the sync asks the screens to show, kept to be answered by hand.
class RecordedAlerts : public AlertPresenter
{
public:
    struct Shown
    {
        QString title;
        QString message;
        QList<Action> actions;
    };
    QList<Shown> shown;
    void presentAlert(const QString &title, const QString &message, const QList<Action> &actions) override
    {
        shown << Shown{title, message, actions};
    }
};

TEST_F(SyncPassTest, ThePromptIsAskedOfTheInstalledPresenterAndItsOkImports)
{
    auto recorded = std::make_shared<RecordedAlerts>();
    AlertPresenter::setCurrent(recorded);
    const std::shared_ptr<void> restore(nullptr, [](void *) { AlertPresenter::setCurrent(nullptr); });
    signIn();
    workouts.seedLog(kUser, serverLog(8, "1"));

    helper->synchWorkoutsToServer();
    ASSERT_TRUE(waitUntil([&recorded] { return !recorded->shown.isEmpty(); }));
    drainEvents();
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty()) << "the sync builds no alert of its own";
    ASSERT_EQ(recorded->shown.size(), 1);
    const RecordedAlerts::Shown prompt = recorded->shown.first();
    EXPECT_EQ(prompt.title, SyncWorkoutHelper::kPromptTitle);
    EXPECT_EQ(prompt.message, SyncWorkoutHelper::kPromptMessage);
    ASSERT_EQ(prompt.actions.size(), 2);
    EXPECT_EQ(prompt.actions[0].title, QStringLiteral("No thanks"));
    EXPECT_EQ(prompt.actions[0].style, AlertPresenter::Action::Style::Cancel);
    EXPECT_EQ(prompt.actions[1].title, QStringLiteral("OK"));
    EXPECT_EQ(prompt.actions[1].style, AlertPresenter::Action::Style::Default);
    EXPECT_TRUE(SyncWorkoutHelper::syncInProgress()) << "the pass waits for the answer";

    prompt.actions[1].handler();
    ASSERT_TRUE(waitUntil([] { return !SyncWorkoutHelper::syncInProgress(); }));
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 1) << "OK imports the server's run";
}

TEST_F(SyncPassTest, AListRefusedWithA401IsSentAgainAfterARealRefresh)
{
    // The sync object was made before the app's network source was set up,
    // as the sign-in manager's is.
    signIn();
    auto pending = makeLog(0, 0);
    auto refused = std::make_shared<std::atomic<bool>>(false);
    apiService.setFaults([refused](const RecordedRequest &request) {
        if (request.path == WorkoutNetworkHelper::kListPath && !refused->exchange(true))
            return LocalService::Fault::Unauthorized;
        return LocalService::Fault::None;
    });
    ASSERT_TRUE(runPass(helper));
    EXPECT_EQ(signOn.refreshCount(), 1);
    EXPECT_EQ(apiRequests(WorkoutNetworkHelper::kListPath).size(), 2);
    EXPECT_TRUE(pending->uploaded());
}

TEST_F(SyncPassTest, OfflineOrSignedOutStartsNothing)
{
    makeLog(0, 0);
    helper->synchWorkoutsToServer();
    signIn();
    platform::Reachability::setOverride(platform::Reachability::NotReachable);
    helper->synchWorkoutsToServer();
    EXPECT_FALSE(SyncWorkoutHelper::syncInProgress());
    drainEvents();
    EXPECT_TRUE(apiService.requests().isEmpty());
}

} // namespace
} // namespace kova::test

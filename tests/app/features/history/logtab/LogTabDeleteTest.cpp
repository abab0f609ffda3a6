#include "tests/app/features/history/logtab/LogTabTestSupport.h"

#include "app/services/history/WorkoutLogAccounts.h"
#include "tests/support/Screenshot.h"

namespace kova::test {
namespace {

enum class Outcome { SignedOut, Offline, Refused, NetworkFailure, Success };
enum class Target { Run, DayHeader };

struct DeleteCase
{
    Outcome outcome;
    Target target;
};

std::string caseName(const ::testing::TestParamInfo<DeleteCase> &info)
{
    static const char *outcomes[] = {"SignedOut", "Offline", "Refused", "NetworkFailure", "Success"};
    return std::string(outcomes[int(info.param.outcome)])
           + (info.param.target == Target::Run ? "DeletingARun" : "DeletingADay");
}

class LogTabDeleteTest : public LogTabTest, public ::testing::WithParamInterface<DeleteCase>
{
};

// A day of two synced runs; the delete succeeds where it says so and
// changes nothing otherwise, with the alert the case calls for.
TEST_P(LogTabDeleteTest, DeletesOnlyWhenAllowedAndAgreed)
{
    const DeleteCase &row = GetParam();
    const bool signedIn = row.outcome != Outcome::SignedOut;
    if (signedIn)
        signIn();
    const QString guid = workouts.seedLog(kUser, serverLog(4, "1"));
    const auto older = makeLog(4, 10);
    older->setWorkoutGuid(guid);
    const auto newer = makeLog(4, 20);
    newer->setWorkoutGuid(workouts.seedLog(kUser, serverLog(4, "2")));
    m_logs->saveContext();
    openShell(signedIn);
    apiService.clearRequests();

    if (row.outcome == Outcome::Offline)
        platform::Reachability::setOverride(platform::Reachability::NotReachable);
    const QString path = row.target == Target::Run ? QStringLiteral("/fitness/deleteEnduranceWorkoutsByGuid")
                                                   : QStringLiteral("/fitness/deleteEnduranceWorkoutsForName");
    if (row.outcome == Outcome::Refused)
        apiService.enqueue("POST", path, ScriptedAnswer::json(QVariantMap{{"success", false}}));
    if (row.outcome == Outcome::NetworkFailure)
        apiService.setFaults([](const RecordedRequest &) { return LocalService::Fault::DropBeforeHandling; });

    if (row.target == Target::Run) {
        swipeDelete(*rowOf(older));
    } else {
        swipeDelete(*dayRowOf(4));
        auto *confirm = alertTitled(KovaLogListViewController::kDeleteAllTitle);
        ASSERT_NE(confirm, nullptr);
        EXPECT_EQ(confirm->message(), KovaLogListViewController::kDeleteAllMessage);
        tapAlertButton(confirm, 1);
    }

    const QHash<Outcome, QString> alerts = {{Outcome::Offline, KovaLogListViewController::kCannotDeleteTitle},
                                            {Outcome::Refused, "Service Problem"},
                                            {Outcome::NetworkFailure, "Network Problem"}};
    const qsizetype left = row.outcome == Outcome::SignedOut || row.outcome == Outcome::Success
                               ? (row.target == Target::Run ? 1 : 0)
                               : 2;
    if (alerts.contains(row.outcome)) {
        ASSERT_TRUE(waitUntil([&] { return alertTitled(alerts[row.outcome]) != nullptr; }));
        EXPECT_TRUE(alertTitled(alerts[row.outcome])->message().contains("delete workout")
                    || row.outcome == Outcome::Offline);
    } else {
        ASSERT_TRUE(waitUntil([&] { return m_logs->completeWorkoutLogsByWorkoutIndex(4).size() == left; }));
        EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty());
    }
    EXPECT_EQ(m_logs->completeWorkoutLogsByWorkoutIndex(4).size(), left);
    EXPECT_EQ(tab()->logListArray()[1][2]->cellType(),
              left == 2 ? LogListCellTypeMultiRunDay : (left == 1 ? LogListCellTypeSingleRunDay : LogListCellTypeNoRunDay));
    if (left == 1) {
        EXPECT_EQ(m_logs->completeWorkoutLogsByWorkoutIndex(4).first(), newer);
    }

    const auto sent = apiRequests(path);
    if (row.outcome == Outcome::SignedOut || row.outcome == Outcome::Offline) {
        EXPECT_TRUE(apiService.requests().isEmpty());
        return;
    }
    if (row.outcome == Outcome::NetworkFailure)
        return;
    ASSERT_EQ(sent.size(), 1);
    const QVariantMap body = jsonOf(sent[0]);
    EXPECT_EQ(body.value("apiVersion").toInt(), 3);
    if (row.target == Target::Run) {
        EXPECT_EQ(body.value("guids").toList(), (QVariantList{QVariantMap{{"guid", guid}}}));
    } else {
        EXPECT_EQ(body.value("workoutName").toString(), nameOf(4));
        EXPECT_EQ(body.value("trainingPlan").toString(), "0");
    }
    if (row.outcome == Outcome::Success) {
        EXPECT_EQ(workouts.logsOf(kUser).size(), row.target == Target::Run ? 1 : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    LogTab, LogTabDeleteTest,
    ::testing::Values(DeleteCase{Outcome::SignedOut, Target::Run}, DeleteCase{Outcome::SignedOut, Target::DayHeader},
                      DeleteCase{Outcome::Offline, Target::Run}, DeleteCase{Outcome::Offline, Target::DayHeader},
                      DeleteCase{Outcome::Refused, Target::Run}, DeleteCase{Outcome::Refused, Target::DayHeader},
                      DeleteCase{Outcome::NetworkFailure, Target::Run},
                      DeleteCase{Outcome::NetworkFailure, Target::DayHeader},
                      DeleteCase{Outcome::Success, Target::Run}, DeleteCase{Outcome::Success, Target::DayHeader}),
    caseName);

// A run the server holds without telling its id is known there by the
// position it was sent with: deleting the third run of a day removes the
// third server log, not the first.
TEST_F(LogTabTest, ARunSyncedWithoutAnIdIsDeletedByItsPosition)
{
    signIn();
    QList<std::shared_ptr<WorkoutLogRecord>> runs;
    for (int i = 0; i < 3; ++i) {
        runs << makeLog(5, 10 * (i + 1));
        seedCopyOf(*runs.last(), QString::number(i + 1));
        runs.last()->setWorkoutGuid(QString(""));
    }
    m_logs->saveContext();
    openShell(true);
    apiService.clearRequests();
    swipeDelete(*rowOf(runs[2]));
    ASSERT_TRUE(waitUntil([&] { return m_logs->completeWorkoutLogsByWorkoutIndex(5).size() == 2; }));
    const auto sent = apiRequests("/fitness/deleteEnduranceWorkout");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(jsonOf(sent[0]).value("iteration").toString(), "3");
    EXPECT_EQ(jsonOf(sent[0]).value("workoutName").toString(), nameOf(5));
    QStringList left;
    for (const QVariant &log : workouts.logsOf(kUser))
        left << log.toMap().value("iteration").toString();
    EXPECT_EQ(left, (QStringList{"1", "2"}));
}

// B ran a workout on this machine and has not synced it; A signs in and
// deletes that workout's day from the Log tab. The delete went to A's
// server: A's runs of the day go, and the one made while nobody was signed
// in; B's unsent run stays on the device for B, and the day's row with it.
TEST_F(LogTabTest, ADayDeleteLeavesAnotherAccountsRunsOfTheDay)
{
    MovaraTolvern::cacheToken(MTToken::fromJsonObject(signOn.issueToken("b@example.com")));
    const auto bs = makeLog(4, 10);
    Outcomes signedOut;
    manager.logoutWithCompletion(signedOut.completion());
    const auto nobodys = makeLog(4, 20);
    signIn();
    const auto as = makeLog(4, 30);
    as->setWorkoutGuid(workouts.seedLog(kUser, serverLog(4, "1")));
    m_logs->saveContext();
    openShell(true);
    apiService.clearRequests();

    swipeDelete(*dayRowOf(4));
    tapAlertButton(alertTitled(KovaLogListViewController::kDeleteAllTitle), 1);
    ASSERT_TRUE(waitUntil([&] { return !m_logs->completeWorkoutLogsByWorkoutIndex(4).contains(as); }));
    const auto left = m_logs->completeWorkoutLogsByWorkoutIndex(4);
    EXPECT_EQ(left.size(), 1);
    EXPECT_TRUE(left.value(0) == bs) << "B's run stays";
    EXPECT_EQ(WorkoutLogAccounts::accountOf(*bs), "b@example.com");
    EXPECT_EQ(apiRequests("/fitness/deleteEnduranceWorkoutsForName").size(), 1);
    EXPECT_TRUE(workouts.logsOf(kUser).isEmpty());
    EXPECT_EQ(tab()->logListArray()[1][2]->cellType(), LogListCellTypeSingleRunDay);
}

// Signed out, "Delete all" on a day takes every run of it from the device,
// whichever account synced it or has yet to: the next person at the
// machine must not see them. Nothing is sent.
TEST_F(LogTabTest, ASignedOutDayDeleteTakesEveryAccountsRunsOfTheDay)
{
    const auto as = makeLog(4, 10);
    as->setWorkoutGuid("srv-of-a");
    as->setUploaded(true);
    m_logs->saveWorkoutLog(as);
    WorkoutLogAccounts::setAccount(*as, "a@example.com");
    const auto bs = makeLog(4, 20);
    WorkoutLogAccounts::setAccount(*bs, "b@example.com");
    makeLog(4, 30);   // nobody's
    const auto otherDay = makeLog(5, 40);
    WorkoutLogAccounts::setAccount(*otherDay, "b@example.com");
    m_logs->saveContext();
    openShell(false);
    apiService.clearRequests();

    swipeDelete(*dayRowOf(4));
    auto *confirm = alertTitled(KovaLogListViewController::kDeleteAllTitle);
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->message(), KovaLogListViewController::kDeleteAllMessage);
    tapAlertButton(confirm, 1);
    EXPECT_TRUE(m_logs->completeWorkoutLogsByWorkoutIndex(4).isEmpty()) << "another account's runs stayed";
    EXPECT_EQ(m_logs->completeWorkoutLogsByWorkoutIndex(5).size(), 1) << "another day's run went";
    EXPECT_EQ(tab()->logListArray()[1][2]->cellType(), LogListCellTypeNoRunDay);
    EXPECT_TRUE(apiService.requests().isEmpty());
}

// Signed in, "Delete all" leaves another account's runs of the day on the
// device. When one of them is not synced yet, the question says it stays;
// a synced one, or none, leaves the question as it is.
TEST_F(LogTabTest, DeleteAllSaysWhenAnotherAccountsUnsentRunOfTheDayStays)
{
    struct Case
    {
        const char *name;
        bool othersRun;
        bool othersRunSynced;
    };
    const QList<Case> cases{{"no other account's run", false, false},
                            {"another account's synced run", true, true},
                            {"another account's unsent run", true, false}};
    signIn();
    openShell(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_logs->deleteCurrentDBdata();
        const auto own = makeLog(4, 10);
        if (c.othersRun) {
            const auto others = makeLog(4, 20);
            WorkoutLogAccounts::setAccount(*others, "b@example.com");
            if (c.othersRunSynced) {
                others->setWorkoutGuid("srv-of-b");
                others->setUploaded(true);
                m_logs->saveWorkoutLog(others);
            }
        }
        const auto unsentOtherDay = makeLog(5, 30);
        WorkoutLogAccounts::setAccount(*unsentOtherDay, "b@example.com");
        m_logs->saveContext();
        platform::NotificationCenter::defaultCenter().postNotification(KovaLogListViewController::kWorkoutsChangedNotification);
        drainEvents();

        swipeDelete(*dayRowOf(4));
        auto *confirm = alertTitled(KovaLogListViewController::kDeleteAllTitle);
        ASSERT_NE(confirm, nullptr);
        const QString expected = c.othersRun && !c.othersRunSynced
                                     ? KovaLogListViewController::kDeleteAllMessage + " "
                                           + KovaLogListViewController::kOtherAccountsRunsStayMessage
                                     : KovaLogListViewController::kDeleteAllMessage;
        EXPECT_EQ(confirm->message(), expected);
        if (c.othersRun && !c.othersRunSynced)
            saveScreenImage(shell->window(), QStringLiteral(KOVA_HISTORY_SCREENSHOT_DIR) + "/logtab-delete-all-other-accounts-run.png");
        tapAlertButton(confirm, 0);
    }
}

// A never-synced log has nothing on the server: the server's list shows no
// copy of it, and it goes locally only.
TEST_F(LogTabTest, ALogNeverSyncedIsDeletedLocallyOnly)
{
    signIn();
    const auto log = makeLog(5, 10);
    openShell(true);
    apiService.clearRequests();
    swipeDelete(*rowOf(log));
    ASSERT_TRUE(waitUntil([&] { return m_logs->completeWorkoutLogsByWorkoutIndex(5).isEmpty(); }));
    for (const RecordedRequest &request : apiService.requests())
        EXPECT_EQ(request.path, WorkoutNetworkHelper::kListPath);
}

// Two deletes in flight: each answer removes the run it was asked for, not
// the row committed last.
TEST_F(LogTabTest, EachDeleteRemovesTheRunItWasAskedFor)
{
    signIn();
    const auto first = makeLog(6, 10);
    first->setWorkoutGuid(workouts.seedLog(kUser, serverLog(6, "1")));
    const auto second = makeLog(9, 20);
    second->setWorkoutGuid(workouts.seedLog(kUser, serverLog(9, "1")));
    const auto keep = makeLog(9, 30);
    m_logs->saveContext();
    openShell(true);
    swipeDelete(*rowOf(first));
    swipeDelete(*rowOf(second));
    ASSERT_TRUE(waitUntil([&] { return m_logs->getAllCompletedWorkoutLogs().size() == 1; }));
    EXPECT_EQ(m_logs->getAllCompletedWorkoutLogs().first(), keep);
}

// An answer that comes after the tab has gone changes nothing.
TEST_F(LogTabTest, AnAnswerAfterTheTabHasGoneChangesNothing)
{
    signIn();
    const auto log = makeLog(6, 10);
    log->setWorkoutGuid(workouts.seedLog(kUser, serverLog(6, "1")));
    m_logs->saveContext();
    openShell(true);
    apiService.clearRequests();
    swipeDelete(*rowOf(log));
    shell.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int i = 0; i < 20; ++i) {
        clock.clock.advance(0.1);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(m_logs->getAllCompletedWorkoutLogs().size(), 1);
}

} // namespace
} // namespace kova::test

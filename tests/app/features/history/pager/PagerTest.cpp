/*
 * Tests the pager that shows the logs of one workout index as pages, together with what it starts:
 * deleting, editing, uploading, sharing and the community lists. Logs are made oldest first while
 * pages run newest first, so with n logs, instance i is on page n - 1 - i. The tests act on the
 * pager's widgets and then compare three sides: the local store, the requests that reached the
 * local test service, and what the page shows. Answers arrive later, so a test waits with
 * settleUntil() for a condition before it checks the rest.
 */
#include "tests/app/features/history/pager/PagerTestSupport.h"
#include "tests/support/KeysAtWindow.h"
#include "tests/support/PressAtPlace.h"

#include "app/screenkit/widgets/UpdateDistanceView.h"
#include "app/services/history/GpsRouteDataRecord.h"
#include "app/services/history/UserData.h"
#include "app/screenkit/shell/LogCommunityScreens.h"
#include "platform/store/StoreReadCounter.h"
#include "platform/ui/SystemShareSheet.h"
#include "platform/ui/ViewSnapshot.h"
#include "platform/views/Button.h"
#include "platform/views/PageControl.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimeZone>

#include <algorithm>

namespace {

using kova::test::PagerTest;
using kova::test::kUser;
using kova::test::RecordedRequest;
using kova::test::ScriptedAnswer;
using platform::ui::test::drag;

using LogPtr = std::shared_ptr<WorkoutLogRecord>;

class Pager : public PagerTest
{
protected:
    QString pageLogDate() const { return pager->logDateLabel()->text(); }
    // Both delete paths begin with this prefix, the one by guid and the one by place, so a test
    // that expects no delete request covers the two.
    QList<RecordedRequest> deletes() const
    {
        QList<RecordedRequest> found;
        for (const RecordedRequest &request : apiService.requests()) {
            if (request.path.startsWith(QStringLiteral("/fitness/delete")))
                found << request;
        }
        return found;
    }
    // Asks the store anew on each call and counts only index 3, which nearly all tests here use.
    qsizetype storedLogs() { return m_logs->completeWorkoutLogsByWorkoutIndex(3).size(); }
};

TEST_F(Pager, OpensOnTheTappedLogNewestFirst)
{
    const auto logs = makeLogs(3, 3);
    openPager(3, 0);
    // The logs are made oldest first and paged newest first, so instance 0 of three is on page 3 -
    // 1 - 0 = 2.
    EXPECT_EQ(pager->logsArray(), QList<LogPtr>({logs[2], logs[1], logs[0]}));
    EXPECT_EQ(pager->currentLogIndex(), 2);
    EXPECT_EQ(pager->logsCollectionView()->currentPage(), 2);
    EXPECT_EQ(pager->pageControl()->currentPage(), 2);
    EXPECT_EQ(pager->pageControl()->numberOfPages(), 3);
    EXPECT_EQ(pager->currentWorkoutLog(), logs[0]);
    // The start index is used up by opening; left in place, it could pull the pager back to that
    // page on a later layout.
    EXPECT_EQ(pager->initialLogIndex(), -1);
    EXPECT_EQ(pager->syncFlagImageName(), QStringLiteral("log_not_sync"));
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // The stored name has WEEK and DAY in capitals, while the pager's title shows them as "Week"
    // and "Day".
    QString expectedName = nameOf(3);
    expectedName.replace("WEEK", "Week").replace("DAY", "Day");
    EXPECT_EQ(pager->workoutNameLabel()->text(), expectedName);
}

TEST_F(Pager, NamesAndDates)
{
    EXPECT_EQ(WorkoutLogsViewController::workoutNameForIndex(27), QStringLiteral("Free Run"));
    auto log = makeLog(3, 0);
    // Noon in local time keeps the date well away from midnight, so the expected day does not
    // depend on a small shift in the clock.
    log->setWorkoutEndTime(QDateTime(QDate(2021, 3, 7), QTime(12, 0)).toSecsSinceEpoch());
    EXPECT_EQ(WorkoutLogsViewController::logDateForWorkout(log), QStringLiteral("07 MAR 2021"));
    // A log without an end time gives an empty date instead of the first day of the epoch.
    log->setValue("workoutEndTime", QVariant());
    EXPECT_EQ(WorkoutLogsViewController::logDateForWorkout(log), QString());
}

// A swipe that springs back leaves the shown log: the delete acts on it.
TEST_F(Pager, APartialSwipeKeepsTheLog)
{
    const auto logs = makeLogs(3, 3);
    openPager(3, 1);
    ASSERT_EQ(pager->currentWorkoutLog(), logs[1]);
    // A drag of only 60 points to the left, too short to turn the page, so it springs back.
    drag(pager->logsCollectionView(), QPoint(200, 300), QPoint(140, 300));
    settle();
    EXPECT_EQ(pager->currentLogIndex(), 1);
    EXPECT_EQ(pager->currentWorkoutLog(), logs[1]);
    // Deleting shows which log the pager really acts on: an index that had moved with the finger
    // would remove a neighbour.
    confirmDelete();
    EXPECT_FALSE(m_logs->completeWorkoutLogsByWorkoutIndex(3).contains(logs[1]));
    EXPECT_EQ(storedLogs(), 2);
}

// The instance counts from the oldest log and the page from the newest. The last two values mean
// nothing when the pager pops.
struct LocalDeleteCase
{
    const char *name;
    int logs;
    int instance;      // opened on
    bool pops;
    int pageAfter;
    int shownAfter;    // instance shown after the delete
};

class PagerLocalDelete : public Pager, public ::testing::WithParamInterface<LocalDeleteCase>
{
};

TEST_P(PagerLocalDelete, ShowsTheNeighbourOrPops)
{
    const LocalDeleteCase &c = GetParam();
    const auto logs = makeLogs(3, c.logs);
    openPager(3, c.instance);
    confirmDelete();
    EXPECT_EQ(storedLogs(), c.logs - 1);
    EXPECT_TRUE(deletes().isEmpty()); // signed out: local only
    EXPECT_EQ(pagerOnTop(), !c.pops);
    // With its last log gone the pager has left the screen, so there is no page left to compare.
    if (c.pops)
        return;
    EXPECT_EQ(pager->currentLogIndex(), c.pageAfter);
    EXPECT_EQ(pager->logsCollectionView()->currentPage(), c.pageAfter);
    EXPECT_EQ(pager->pageControl()->numberOfPages(), c.logs - 1);
    EXPECT_EQ(pager->currentWorkoutLog(), logs[c.shownAfter]);
    EXPECT_EQ(pageLogDate(), WorkoutLogsViewController::logDateForWorkout(logs[c.shownAfter]));
}

// Three logs stand as 2, 1, 0 on pages 0 to 2. After a delete the pager goes one page back, but
// not below 0: deleting instance 0 on page 2 leads to page 1, which then holds instance 1;
// deleting instance 1 on page 1 leads to page 0 with instance 2; deleting instance 2 on page 0
// stays there, and instance 1 moves in.
INSTANTIATE_TEST_SUITE_P(Cases, PagerLocalDelete,
                         ::testing::Values(LocalDeleteCase{"TheOnlyLogPops", 1, 0, true, 0, 0},
                                           LocalDeleteCase{"TheNewestGivesTheNextOlder", 3, 2, false, 0, 1},
                                           LocalDeleteCase{"PageTwoGivesPageOne", 3, 0, false, 1, 1},
                                           LocalDeleteCase{"PageOneGivesPageZero", 3, 1, false, 0, 2}),
                         [](const auto &info) { return std::string(info.param.name); });

// Delete, then No on its question, both clicked where they show: the
// question goes and the pager still shows the same log among all three.
TEST_F(Pager, NoKeepsTheLog)
{
    const auto logs = makeLogs(3, 3);
    openPager(3, 1);
    ASSERT_TRUE(shownPage());
    // Remembered before the question is asked, to see afterwards that the page still shows its
    // texts and was not left blank.
    const QString shownTime = shownPage()->totaltimeLabel()->text();
    ASSERT_TRUE(kova::test::pressAtItsPlace(pager->deleteLogBtn()));
    settle();
    const auto questions = alertsTitled(WorkoutLogsViewController::kDeleteTitle);
    ASSERT_EQ(questions.size(), 1);
    QPushButton *no = nullptr;
    // The button is looked up by its text, so the test does not depend on where No stands in the
    // question.
    for (int index = 0; index < questions.first()->numberOfButtons() && !no; ++index) {
        QPushButton *button = questions.first()->buttonAtIndex(index);
        if (button && button->text() == QStringLiteral("No"))
            no = button;
    }
    ASSERT_NE(no, nullptr) << "the question offers no No";
    ASSERT_TRUE(kova::test::pressAtItsPlace(no));
    settle();

    EXPECT_TRUE(alertsTitled(WorkoutLogsViewController::kDeleteTitle).isEmpty()) << "the question stayed up";
    ASSERT_TRUE(pagerOnTop());
    EXPECT_EQ(pager->pageControl()->numberOfPages(), 3);
    EXPECT_EQ(pager->pageControl()->currentPage(), 1);
    EXPECT_EQ(pageLogDate(), WorkoutLogsViewController::logDateForWorkout(logs[1]));
    ASSERT_TRUE(shownPage());
    EXPECT_TRUE(shownPage()->totaltimeLabel()->isVisible());
    EXPECT_EQ(shownPage()->totaltimeLabel()->text(), shownTime);
    saveShot(QStringLiteral("pager-delete-answered-no.png"));
    EXPECT_EQ(storedLogs(), 3);
    EXPECT_TRUE(deletes().isEmpty());
}

// Escape is the keyboard's No to "Delete Workout?": the question goes and
// the log stays. On the pager itself it is the pager's Back.
TEST_F(Pager, EscapeAnswersTheDeleteQuestionNoThenGoesBack)
{
    makeLogs(3, 2);
    openPager(3, 0);
    ASSERT_TRUE(kova::test::pressAtItsPlace(pager->deleteLogBtn()));
    settle();
    const auto questions = alertsTitled(WorkoutLogsViewController::kDeleteTitle);
    ASSERT_EQ(questions.size(), 1);
    // Sent to the question itself, which has to use up the key; if it reached the pager too, the
    // pager would go back at once.
    kova::test::pressKey(questions.first(), Qt::Key_Escape);
    settle();
    EXPECT_TRUE(alertsTitled(WorkoutLogsViewController::kDeleteTitle).isEmpty()) << "Escape left the question up";
    EXPECT_EQ(storedLogs(), 2);
    ASSERT_TRUE(pagerOnTop());

    // The same key sent to the window once the question has gone. Going back must not delete
    // either, so the log count is checked again.
    kova::test::pressKey(&window, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(pagerOnTop()) << "Escape did not go back";
    EXPECT_EQ(storedLogs(), 2);
}

// After the best log goes, the best records are worked out again over all
// logs: the badge moves to this index's new best, or leaves the pager when
// the new best belongs to another index.
TEST_F(Pager, TheBestBadgeMovesAfterADelete)
{
    // The shown log of 5.0 miles is best and gets deleted, which leaves 4.0 here. With 3.0 at
    // index 5 the badge passes to this log; with 4.5 there it leaves the pager.
    for (const bool otherIsNextBest : {false, true}) {
        const auto logs = makeLogs(3, 2);
        logs[0]->setDistance(4.0f);
        logs[1]->setDistance(5.0f);
        auto other = makeLog(5, 50);
        other->setDistance(otherIsNextBest ? 4.5f : 3.0f);
        other->setPace(300.0f); // the best pace is never this index's
        for (const auto &log : {logs[0], logs[1], other})
            m_logs->saveWorkoutLog(log);
        openPager(3, 1);
        ASSERT_EQ(pager->currentWorkoutLog(), logs[1]);
        ASSERT_TRUE(shownPage());
        EXPECT_FALSE(shownPage()->bestBadgeView()->isHidden());
        confirmDelete();
        ASSERT_EQ(pager->currentWorkoutLog(), logs[0]);
        ASSERT_TRUE(shownPage());
        EXPECT_EQ(shownPage()->bestBadgeView()->isHidden(), otherIsNextBest) << otherIsNextBest;
        // The second round starts from an empty store; logs left from the first would take part in
        // the search for the best one.
        navigation->popToRootViewControllerAnimated(false);
        settle();
        for (const auto &log : m_logs->getAllWorkoutLogs())
            m_logs->removeWorkoutLog(log);
    }
}

// A null guid and an empty one are different states: null means the log was never sent, empty
// means the server has it but gave no id.
struct ServerDeleteCase
{
    const char *name;
    const char *guid; // null: never synced
    const char *path; // null: no request
};

class PagerServerDelete : public Pager, public ::testing::WithParamInterface<ServerDeleteCase>
{
};

// Shows how the log is named to the server. With a guid, the body lists that guid; with an empty
// one, it gives the workout name and the iteration, which is the log's place counted from the
// oldest. Without any guid the server is not asked and the log goes only locally. The local log
// disappears in all three cases.
TEST_P(PagerServerDelete, ThePathFollowsTheGuid)
{
    const ServerDeleteCase &c = GetParam();
    signIn();
    const auto logs = makeLogs(3, 2);
    QString guid;
    if (c.guid) {
        guid = QString::fromUtf8(c.guid);
        if (!guid.isEmpty())
            guid = workouts.seedLog(kUser, serverLog(3, "2"));
        else
            seedCopyOf(*logs[1], "2");   // synced without an id: known by its place
        logs[1]->setWorkoutGuid(guid);
        m_logs->saveWorkoutLog(logs[1]);
    }
    openPager(3, 1);
    confirmDelete();
    // The local log goes only after the server has answered, so the test waits for the store and
    // not for the request.
    ASSERT_TRUE(settleUntil([&] { return storedLogs() == 1; }));
    const auto sent = deletes();
    if (!c.path) {
        EXPECT_TRUE(sent.isEmpty());
    } else {
        ASSERT_EQ(sent.size(), 1);
        EXPECT_EQ(sent[0].path, QString::fromUtf8(c.path));
        const QVariantMap body = jsonOf(sent[0]);
        if (guid.isEmpty()) {
            EXPECT_EQ(body.value("workoutName"), nameOf(3));
            EXPECT_EQ(body.value("iteration").toString(), "2") << "the newer of two, oldest first";
        } else {
            EXPECT_EQ(body.value("guids"), QVariantList({QVariantMap{{"guid", guid}}}));
        }
    }
    EXPECT_EQ(pager->currentWorkoutLog(), logs[0]);
    EXPECT_TRUE(alertsTitled(QStringLiteral("Service Problem")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PagerServerDelete,
    ::testing::Values(ServerDeleteCase{"Guid", "guid", "/fitness/deleteEnduranceWorkoutsByGuid"},
                      ServerDeleteCase{"EmptyGuid", "", "/fitness/deleteEnduranceWorkout"},
                      ServerDeleteCase{"NeverSynced", nullptr, nullptr}),
    [](const auto &info) { return std::string(info.param.name); });

// The local log must outlive a delete that the server did not carry out, or the two sides would
// disagree. Two ways to fail are tried on the same log, and each has its own alert: an answer that
// says no, and no answer at all.
TEST_F(Pager, ARefusedOrFailedServerDeleteKeepsTheLog)
{
    signIn();
    const auto logs = makeLogs(3, 2);
    logs[1]->setWorkoutGuid(workouts.seedLog(kUser, serverLog(3, "2")));
    m_logs->saveWorkoutLog(logs[1]);
    openPager(3, 1);

    apiService.enqueue("POST", "/fitness/deleteEnduranceWorkoutsByGuid",
                       ScriptedAnswer::json(QVariantMap{{"success", false}}));
    confirmDelete();
    ASSERT_TRUE(settleUntil([] { return !alertsTitled(QStringLiteral("Service Problem")).isEmpty(); }));
    EXPECT_EQ(storedLogs(), 2);
    // Clears the first alert, so that the later check for "Service Problem" looks only at what the
    // second attempt shows.
    for (auto *alert : platform::ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);

    // Only delete requests are dropped, before the service handles them, so its own copy is not
    // touched either; other requests go through as usual.
    apiService.setFaults([](const RecordedRequest &request) {
        return request.path.startsWith("/fitness/delete") ? kova::test::LocalService::Fault::DropBeforeHandling
                                                          : kova::test::LocalService::Fault::None;
    });
    confirmDelete();
    // A transport error is a network failure, not a refusal.
    ASSERT_TRUE(settleUntil([] { return !alertsTitled(QStringLiteral("Network Problem")).isEmpty(); }));
    EXPECT_TRUE(alertsTitled(QStringLiteral("Service Problem")).isEmpty());
    EXPECT_EQ(storedLogs(), 2);
    EXPECT_EQ(pager->currentWorkoutLog(), logs[1]);
}

// A signed-in user's delete has to reach the server, so without a connection it is refused before
// anything is sent or removed, unlike the signed-out delete, which is purely local.
TEST_F(Pager, SignedInAndOfflineNothingIsDeleted)
{
    signIn();
    makeLogs(3, 2);
    openPager(3, 0);
    // Set after the pager has opened, so only the delete meets the missing connection.
    platform::Reachability::setOverride(platform::Reachability::NotReachable);
    confirmDelete();
    const auto alerts = alertsTitled(WorkoutLogsViewController::kCannotDeleteTitle);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->message(), WorkoutLogsViewController::kCannotDeleteMessage);
    EXPECT_EQ(storedLogs(), 2);
    EXPECT_TRUE(deletes().isEmpty());
}

// An answer that comes after the user swiped deletes the log the delete
// was asked for; one that comes after the pager has gone changes nothing.
TEST_F(Pager, ADeleteActsOnTheLogItStartedOn)
{
    signIn();
    const auto logs = makeLogs(3, 3);
    for (const auto &log : logs) {
        // Gives each log its partner on the server with the matching iteration, 1 for the oldest
        // to 3 for the newest, so every delete goes by guid and waits for an answer.
        log->setWorkoutGuid(workouts.seedLog(kUser, serverLog(3, QString::number(logs.indexOf(log) + 1))));
        m_logs->saveWorkoutLog(log);
    }
    openPager(3, 2); // the newest
    pager->deleteBtnClicked();
    alertsTitled(WorkoutLogsViewController::kDeleteTitle).first()->dismissWithClickedButtonIndex(1, false);
    // Moves to the oldest log while the answer is still on its way. The delete must keep hold of
    // the log it was asked for; reading the current page when the answer arrives would remove
    // logs[0] instead of logs[2].
    pager->logsCollectionView()->scrollToPage(2, false);
    ASSERT_TRUE(settleUntil([&] { return storedLogs() == 2; }));
    EXPECT_FALSE(m_logs->completeWorkoutLogsByWorkoutIndex(3).contains(logs[2]));
    EXPECT_EQ(pager->currentWorkoutLog(), logs[0]);

    pager->deleteBtnClicked();
    alertsTitled(WorkoutLogsViewController::kDeleteTitle).first()->dismissWithClickedButtonIndex(1, false);
    navigation->popViewControllerAnimated(false);
    // The test holds an owning pointer of its own, so popping alone does not free the pager. The
    // weak pointer proves that it is gone before the answer is handled, and that the pending
    // request does not keep it alive.
    std::weak_ptr<WorkoutLogsViewController> gone = pager;
    pager.reset();
    settle();
    ASSERT_TRUE(gone.expired());
    // The request still goes out, so the wait is for the second delete to be recorded; the store
    // then has to stay at two logs.
    ASSERT_TRUE(settleUntil([&] { return deletes().size() == 2; }));
    settle();
    EXPECT_EQ(storedLogs(), 2);
}

TEST_F(Pager, AnEditIsSavedUploadedAndItsGuidStored)
{
    signIn();
    // The third argument gives the logs route points, so the upload has route data to carry.
    const auto logs = makeLogs(3, 2, 30);
    openPager(3, 1);
    // Removed first, so that finding the file at the end proves this upload wrote it.
    QFile::remove(UserData::archiveFilePath());
    pager->editMessage();
    settle();
    // The editor is presented inside a navigation controller of its own, so it is the top
    // controller of the presented one and not the presented one itself.
    auto *editor = dynamic_cast<UpdateWorkoutLogViewController *>(
        static_cast<platform::ui::NavigationController *>(navigation->presentedViewController())->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->workoutLog(), logs[1]);
    EXPECT_EQ(editor->logDate(), pageLogDate());
    editor->messageTextView()->setPlainText(QStringLiteral("Windy"));
    editor->logWorkoutBtn()->click();
    // The flag turns true only when the upload has been answered, so the request, the guid and the
    // server's copy can be checked after this point.
    ASSERT_TRUE(settleUntil([&] { return logs[1]->uploaded(); }));
    const auto sent = uploads();
    ASSERT_EQ(sent.size(), 1);
    const QVariantMap form = formOf(sent[0]);
    // The route may travel as a file part or as a plain field; either is accepted.
    EXPECT_TRUE(form.contains("gpsData@file") || form.contains("gpsData")) << form.keys().join(",").toStdString();
    EXPECT_EQ(workouts.uploadsOf(kUser).size(), 1);
    EXPECT_FALSE(logs[1]->workoutGuid().isEmpty());
    EXPECT_EQ(logs[1]->message(), QStringLiteral("Windy"));
    EXPECT_TRUE(settleUntil([] { return QFile::exists(UserData::archiveFilePath()); }));
    // The icon follows the upload a little later than the flag, so it gets a wait of its own.
    EXPECT_TRUE(settleUntil([&] { return pager->syncFlagImageName() == QStringLiteral("log_sync"); }));
}

TEST_F(Pager, ADistanceEditIsSavedAndUploaded)
{
    signIn();
    const auto logs = makeLogs(3, 2);
    openPager(3, 1);
    ASSERT_TRUE(shownPage());
    shownPage()->editDistanceBtn()->click();
    settle();
    auto *editor = dynamic_cast<UpdateDistanceView *>(
        static_cast<platform::ui::NavigationController *>(navigation->presentedViewController())->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->userWorkoutLog(), logs[1]);
    EXPECT_TRUE(editor->isModal());
    // Enters the new distance through the editor's own method instead of typing it. This one call
    // has to save the log, close the editor and start the upload.
    editor->updateDistanceAndReturn(3.5f);
    ASSERT_TRUE(settleUntil([&] { return logs[1]->uploaded(); }));
    EXPECT_FLOAT_EQ(logs[1]->distance(), 3.5f);
    EXPECT_EQ(uploads().size(), 1);
    // The page below has to be refreshed with the new distance, not only the stored log.
    EXPECT_EQ(shownPage()->totalDistanceLabel()->text(), QStringLiteral("3.50"));
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

// An edit goes up from the pager on its own, outside a pass. Where the
// server keeps a run the device lacks (not imported yet) at the edited
// log's place, the edit waits for the pass instead of overwriting it.
TEST_F(Pager, AnEditNeverOverwritesAServerRunTheDeviceLacks)
{
    signIn();
    const auto logs = makeLogs(3, 2);
    // Puts a run on the server at the same place as logs[1], index 3 and iteration 2, with a guid
    // that no local log knows. Uploading the edit to that place would replace it.
    const QString away = workouts.seedLog(kUser, serverLog(3, "2"));
    openPager(3, 1);
    ASSERT_TRUE(shownPage());
    ASSERT_TRUE(kova::test::pressAtItsPlace(shownPage()->editMessageBtn()));
    settle();
    auto *editor = dynamic_cast<UpdateWorkoutLogViewController *>(
        static_cast<platform::ui::NavigationController *>(navigation->presentedViewController())->topViewController());
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->workoutLog(), logs[1]);
    editor->messageTextView()->setPlainText(QStringLiteral("Windy"));
    ASSERT_TRUE(kova::test::pressAtItsPlace(editor->logWorkoutBtn()));
    // Waits for either outcome, a wrong upload or the list request with which the server's runs
    // are looked up, so a mistake ends in a clear failure and not in a timeout.
    ASSERT_TRUE(settleUntil([&] { return !uploads().isEmpty() || !apiRequests(WorkoutNetworkHelper::kListPath).isEmpty(); }));
    // Nothing signals that an upload will not happen, so further rounds give a late one the time
    // to show up.
    for (int round = 0; round < 20; ++round)
        settle();
    saveShot(QStringLiteral("pager-edit-waits-for-the-pass.png"));
    EXPECT_TRUE(uploads().isEmpty());
    // The edit is kept locally and stays marked as not uploaded, which is what leaves it for the
    // next pass.
    EXPECT_FALSE(logs[1]->uploaded());
    EXPECT_EQ(logs[1]->message(), QStringLiteral("Windy"));
    const QVariantList held = workouts.logsOf(kUser);
    ASSERT_EQ(held.size(), 1);
    EXPECT_EQ(held.first().toMap().value("guid").toString(), away);
    EXPECT_NE(held.first().toMap().value("message").toString(), QStringLiteral("Windy"));
}

// The pages follow the store; a log deleted elsewhere is never saved or
// uploaded from the pager or its editor.
TEST_F(Pager, ReloadsOnTheChangeNotificationAndPopsWhenEmpty)
{
    signIn();
    const auto logs = makeLogs(3, 3);
    openPager(3, 1);
    m_logs->removeWorkoutLog(logs[0]);
    // The log was removed directly through the manager, so the test posts the notification that
    // makes the pager read its logs again.
    platform::NotificationCenter::defaultCenter().postNotification(SyncWorkoutHelper::kWorkoutsChangedNotification);
    settle();
    EXPECT_EQ(pager->logsArray(), QList<LogPtr>({logs[2], logs[1]}));
    // The shown log is found again after the reload: it stays on screen although the number of
    // pages has changed.
    EXPECT_EQ(pager->currentWorkoutLog(), logs[1]);
    EXPECT_EQ(pager->pageControl()->numberOfPages(), 2);

    pager->editMessage();
    settle();
    auto *editorNavigation = static_cast<platform::ui::NavigationController *>(navigation->presentedViewController());
    auto *editor = dynamic_cast<UpdateWorkoutLogViewController *>(editorNavigation->topViewController());
    ASSERT_NE(editor, nullptr);
    // Both remaining logs vanish while the editor is open on one of them. The Save that follows
    // must neither put the log back into the store nor send it.
    m_logs->removeWorkoutLog(logs[1]);
    m_logs->removeWorkoutLog(logs[2]);
    platform::NotificationCenter::defaultCenter().postNotification(SyncWorkoutHelper::kWorkoutsChangedNotification);
    settle();
    editor->messageTextView()->setPlainText(QStringLiteral("Too late"));
    editor->logWorkoutBtn()->click();
    settle();
    EXPECT_FALSE(pagerOnTop());
    EXPECT_EQ(m_logs->getAllWorkoutLogs().size(), 0);
    EXPECT_TRUE(uploads().isEmpty());
}

TEST_F(Pager, ShareHidesTheBarSnapshotsAndRestores)
{
    const auto logs = makeLogs(3, 1);
    openPager(3, 0);
    // Builds the expected picture by hand: the same view with the bar and the two buttons hidden.
    for (QWidget *widget : {pager->customNavigationBar(), static_cast<QWidget *>(pager->deleteLogBtn()),
                            static_cast<QWidget *>(pager->shareLogBtn())})
        widget->hide();
    // The picture ends 5 points above the page control, so the dots are not part of what is
    // shared.
    const QRect cut(0, 0, 320, pager->pageControl()->y() - 5);
    const QImage expected = platform::ui::ViewSnapshot::imageFromView(pager->view(), cut);
    for (QWidget *widget : {pager->customNavigationBar(), static_cast<QWidget *>(pager->deleteLogBtn()),
                            static_cast<QWidget *>(pager->shareLogBtn())})
        widget->show();
    const QImage withButtons = platform::ui::ViewSnapshot::imageFromView(pager->view(), cut);
    // Without this check the comparison below would prove little: if the buttons made no
    // difference to the picture, sharing with them visible would pass too.
    ASSERT_NE(expected, withButtons);

    pager->shareLogBtn()->click();
    settle();
    EXPECT_EQ(pager->lastSharedImage(), expected);
    EXPECT_FALSE(pager->deleteLogBtn()->isHidden());
    EXPECT_FALSE(pager->shareLogBtn()->isHidden());
    EXPECT_FALSE(pager->customNavigationBar()->isHidden());
    const auto sheets = platform::ui::AlertController::visibleControllers();
    ASSERT_EQ(sheets.size(), 1);
    // Cancel closes the sheet, and the share event is still expected afterwards, so it does not
    // depend on a finished share.
    sheets[0]->pressActionWithTitle(platform::ui::SystemShareSheet::kCancelTitle);
    settle();
    const auto *event = this->event(WorkoutLogsViewController::kShareEvent);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->parameters.value("workoutIndex"), QStringLiteral("3"));
    EXPECT_EQ(event->parameters.value("workoutDate"), logs[0]->dateAsString());
    EXPECT_EQ(event->parameters.value("iOS6 sharing"), QString());
}

struct CommunityCase
{
    const char *name;
    const char *guid;
    // Used for both the high fives and the comments of the log.
    int total;
    const char *highFiveAlert; // title, or empty for the list
    const char *commentAlert;
};

class PagerCommunity : public Pager, public ::testing::WithParamInterface<CommunityCase>
{
};

// Hands out empty screens and notes which list was asked for and with which guid, so the order and
// the id can be compared in one go.
class FakeCommunityScreens : public LogCommunityScreens
{
public:
    QStringList opened;
    std::shared_ptr<platform::ui::ViewController> highFivesScreen(const QString &guid) override
    {
        opened << "highFives:" + guid;
        return std::make_shared<platform::ui::ViewController>();
    }
    std::shared_ptr<platform::ui::ViewController> commentsScreen(const QString &guid) override
    {
        opened << "comments:" + guid;
        return std::make_shared<platform::ui::ViewController>();
    }
};

// Each button either alerts or opens its list, never both: the fake must have been asked for
// nothing when the alerts are expected, and once for each list otherwise.
TEST_P(PagerCommunity, ListsOrAlerts)
{
    const CommunityCase &c = GetParam();
    auto screens = std::make_shared<FakeCommunityScreens>();
    // Must be set before the pager opens, because a page without community screens hides the two
    // buttons.
    LogCommunityScreens::setCurrent(screens);
    auto log = makeLog(3, 0);
    if (c.guid)
        log->setWorkoutGuid(QString::fromUtf8(c.guid));
    log->setHighFiveTotal(c.total);
    log->setCommentTotal(c.total);
    openPager(3, 0);
    ASSERT_TRUE(shownPage());
    EXPECT_FALSE(shownPage()->likeBtn()->isHidden());
    shownPage()->likeBtn()->click();
    settle();
    // Looks at the first character: an empty title is a lone terminator and so means that the list
    // opens.
    if (*c.highFiveAlert) {
        EXPECT_EQ(alertsTitled(QString::fromUtf8(c.highFiveAlert)).size(), 1);
        // Closes the first alert, so that the comment button is used without another alert on top
        // and its own alert is counted alone.
        for (auto *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
    }
    shownPage()->commentBtn()->click();
    settle();
    if (*c.commentAlert) {
        EXPECT_EQ(alertsTitled(QString::fromUtf8(c.commentAlert)).size(), 1);
    }
    EXPECT_EQ(screens->opened, *c.highFiveAlert ? QStringList() : QStringList({"highFives:g-1", "comments:g-1"}));
    // The setting is shared by the whole program, so it is taken back; otherwise the next test
    // would find community screens where it expects none.
    LogCommunityScreens::setCurrent(nullptr);
}

// The missing guid is checked before the total: the first log has 3 of each and still reads as not
// synced. With a guid the total decides, 0 for the alert and 2 for the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, PagerCommunity,
    ::testing::Values(CommunityCase{"NotSynced", nullptr, 3, "Workout not synced", "Workout not synced"},
                      CommunityCase{"NoneYet", "g-1", 0, "No High Fives", "No Comments"},
                      CommunityCase{"Lists", "g-1", 2, "", ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Pager, WithoutCommunityScreensTheirButtonsAreHidden)
{
    makeLogs(3, 1);
    openPager(3, 0);
    ASSERT_TRUE(shownPage());
    EXPECT_TRUE(shownPage()->likeBtn()->isHidden());
    EXPECT_TRUE(shownPage()->commentBtn()->isHidden());
}

// Route bytes are read only for the pages in sight.
TEST_F(Pager, ReadsRouteBytesOnlyForThePagesItShows)
{
    makeLogs(3, 8, 30);
    // A fresh context on the same file: no route bytes read yet.
    auto provider = std::make_shared<CoreDataDBProvider>(m_dir->path());
    ASSERT_FALSE(provider->setupDB());
    auto fresh = WorkoutLogDBManager::initWithProvider(provider);
    // The pager reads through the shared manager, so the fresh context has to be installed before
    // it opens. The objects in m_logs may already hold their route bytes and would hide a read.
    WorkoutLogDBManager::setSharedManager(fresh);
    // Reset after the setup, so that only reads caused by the pager are counted.
    platform::StoreReadCounter::reset();
    const auto reads = [] { return platform::StoreReadCounter::binaryReads("GpsRouteDataRecord", "gpsRouteData"); };
    openPager(3, 4);
    // A page reads its route a few times (points or not, then the points);
    // what matters is that the other logs are never read.
    constexpr qint64 kReadsPerPage = 3;
    const qint64 opened = reads();
    // Instance 4 of eight logs is on page 8 - 1 - 4 = 3, and no neighbour is in sight after
    // opening.
    EXPECT_EQ(pager->logsCollectionView()->pagesInSight(), QList<int>({3}));
    EXPECT_GE(opened, 1);
    EXPECT_LE(opened, kReadsPerPage);
    pager->logsCollectionView()->scrollToPage(4, false);
    settle();
    // The lower limit shows that the new page did read its route, the upper one that it read no
    // more than a single page may.
    EXPECT_GT(reads(), opened);
    EXPECT_LE(reads(), opened + kReadsPerPage);
    const qint64 twoPages = reads();
    pager->shareLogBtn()->click(); // the picture reads nothing more
    settle();
    EXPECT_EQ(reads(), twoPages);
    navigation->popToRootViewControllerAnimated(false);
    // The pager is released before the old manager returns, so nothing of it goes on working with
    // the fresh context.
    pager.reset();
    settle();
    WorkoutLogDBManager::setSharedManager(m_logs);
}

// A message of one word longer than the page is wide wraps inside the
// page, broken within the word, instead of running off its right edge.
TEST_F(Pager, ALongUnbrokenMessageWrapsInsideThePage)
{
    auto log = makeLog(3, 0);
    // 73 characters without a space, so a wrap at word boundaries alone could not break it.
    log->setMessage(QStringLiteral("Wh") + QString(70, QLatin1Char('o')) + QStringLiteral("!"));
    m_logs->saveWorkoutLog(log);
    openPager(3, 0);
    ASSERT_TRUE(shownPage());
    const QImage shot = saveShot(QStringLiteral("pager-long-message.png"));
    QLabel *message = shownPage()->logMessageLabel();
    ASSERT_EQ(message->text(), log->message());
    // The label's place in window coordinates, the same ones the screenshot uses, so it can be
    // searched there.
    const QRect area(message->mapTo(&window, QPoint(0, 0)), message->size());
    ASSERT_TRUE(window.rect().contains(area));
    // The rows of the area that hold white text, in bands: one band a line.
    const int scale = int(shot.devicePixelRatio());
    const auto textInRow = [&](int y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = shot.pixelColor(x * scale, y * scale);
            // Near white in all three channels; the smallest of them decides, so a bright but
            // coloured background does not count as text.
            if (std::min({c.red(), c.green(), c.blue()}) > 215)
                return true;
        }
        return false;
    };
    int bands = 0;
    bool inBand = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const bool text = textInRow(y);
        // Counts only the step from an empty row to a row with text: text, text, empty, text gives
        // 2 bands.
        bands += text && !inBand;
        inBand = text;
    }
    EXPECT_GE(bands, 2) << "the message stays on one clipped line";
}

TEST_F(Pager, Screenshots)
{
    signIn();
    // Made with offset 0 and the plain log with 3600, so this one is the older: it is instance 0
    // and stands on page 1, while the plain log is on page 0.
    auto routeLog = makeLog(3, 0, 2, 40);
    routeLog->setMessage(QStringLiteral("Easy loop by the river"));
    routeLog->setWorkoutGuid(QStringLiteral("g-1"));
    routeLog->setUploaded(true);
    m_logs->saveWorkoutLog(routeLog);
    auto plain = makeLog(3, 3600);
    plain->setMessage(QStringLiteral("Treadmill"));
    m_logs->saveWorkoutLog(plain);

    openPager(3, 0);
    ASSERT_TRUE(shownPage());
    EXPECT_TRUE(shownPage()->isShowingMap());
    EXPECT_GT(shownPage()->shownOverlayCount(), 0);
    EXPECT_EQ(pager->syncFlagImageName(), QStringLiteral("log_sync"));
    const QImage map = saveShot(QStringLiteral("pager-map.png"));
    // The map has to begin right below the pager's top area and end above the page's bottom area,
    // so neither the date label nor the statistics are covered.
    const QRect mapFrame = shownPage()->routeMapView()->geometry();
    EXPECT_EQ(mapFrame.top(), WorkoutLogBaseView::kTopSpace);
    EXPECT_LE(mapFrame.bottom(), shownPage()->bottomView()->geometry().top());
    EXPECT_LE(pager->logDateLabel()->geometry().bottom(), mapFrame.top());
    EXPECT_FALSE(map.isNull());

    // Swiping from the page with a map to one without checks the switch inside one open pager, not
    // only two separate openings.
    pager->logsCollectionView()->scrollToPage(0, false);
    settle();
    ASSERT_EQ(pager->currentWorkoutLog(), plain);
    ASSERT_TRUE(shownPage());
    EXPECT_FALSE(shownPage()->isShowingMap());
    EXPECT_FALSE(shownPage()->noGPSView()->isHidden());
    const QImage noGps = saveShot(QStringLiteral("pager-nogps.png"));
    const qreal dpr = noGps.devicePixelRatio();
    // The no-route panel is a light veil over the dark page.
    const QPoint panel = shownPage()->noGPSView()->geometry().topLeft() + QPoint(4, 4);
    const QColor veil = noGps.pixelColor(panel * dpr);
    // A point at the left edge, outside the panel, gives the page's own colour. Comparing the two
    // grey values needs no fixed colours, only that the panel is the lighter one.
    const QColor outside = noGps.pixelColor(QPoint(5, 300) * dpr);
    EXPECT_GT(qGray(veil.rgb()), qGray(outside.rgb()));
}

} // namespace

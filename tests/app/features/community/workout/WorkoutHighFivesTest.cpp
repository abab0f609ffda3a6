/*
 * Opens the high-five list from the workout pager against scripted service answers, then checks
 * the alerts that both the high-five and the comment screens raise when a list can't be had. Each
 * test queues its answer before opening the screen, because opening is what sends the list
 * request. The checks then read the recorded requests, the table rows and the visible alerts. The
 * gate cases run one test body over combinations of screen, sign-in state and HTTP status.
 */
#include "tests/app/features/community/workout/WorkoutSocialTestSupport.h"

using namespace kova::test;

namespace {

class WorkoutHighFives : public WorkoutSocialTest
{
};

TEST_F(WorkoutHighFives, PagerOpensOneRowPerGiverAndARowOpensTheGiver)
{
    // Must come before the screen opens: signed out, it raises an alert and requests no list, as
    // the gate cases check.
    signIn();
    answerHighFives({member("Ann Runner", 41), member("Bo Jogger", 42)});
    auto *screen = openFromPager<WorkoutHighFiveViewController>();
    ASSERT_TRUE(screen);
    const auto lists = requestsTo(WorkoutNetworkHelper::kHighFivesPath);
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(jsonBody(lists[0]), (QVariantMap{{"guid", kGuid}, {"page", "1"}}));

    auto *table = screen->highFiveTableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 2);
    for (int row = 0; row < 2; ++row) {
        // Ends the test on a missing cell before the lines below dereference it.
        ASSERT_TRUE(rowCell(table, row));
        EXPECT_EQ(rowCell(table, row)->highFiveCommentLabel()->text(), "gave you a high five!");
        EXPECT_EQ(rowCell(table, row)->height(), WorkoutHighFiveViewController::kRowHeight);
    }
    EXPECT_EQ(rowCell(table, 1)->buddyDisplayNameLabel()->text(), "Bo Jogger");

    const QImage shot = saveCommunityShot("workout-high-fives.png");
    // The avatar placeholder is drawn at the row's left, on the row's ground.
    const QPoint firstRow = rowCell(table, 0)->mapTo(&window, QPoint(0, 0));
    // Two points of the same row are compared, so no exact colour is fixed; equal pixels would
    // mean the left side shows only the row's ground.
    EXPECT_NE(shot.pixelColor(firstRow + QPoint(35, 35)), shot.pixelColor(firstRow + QPoint(window.width() - 5, 5)));

    tapRow(table, 0);
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles[0]->userId, 41);
}

TEST_F(WorkoutHighFives, EmptyAnswerLeavesTheListEmpty)
{
    signIn();
    answerHighFives({});
    auto *screen = openFromPager<WorkoutHighFiveViewController>();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->highFiveTableView()->numberOfRowsInSection(0), 0);
    // An empty list is a valid answer, not a failure, so no alert may appear.
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty());
}

// Both screens: signed out, the alert and no request, and OK returns; a
// refused or failed list is said for its action.
struct GateCase
{
    const char *name;
    bool comments;
    bool signedIn;
    int status; // of the list answer
    const char *title;
    const char *message;
};

class WorkoutSocialGate : public WorkoutSocialTest, public ::testing::WithParamInterface<GateCase>
{
};

TEST_P(WorkoutSocialGate, AlertsAndOkReturnsWhereItMust)
{
    const auto &c = GetParam();
    if (c.signedIn)
        signIn();
    const QString path = c.comments ? WorkoutNetworkHelper::kCommentsPath : WorkoutNetworkHelper::kHighFivesPath;
    // Signed out, this answer is never fetched, so the 200 in those cases has no effect.
    apiService.enqueue("POST", path, ScriptedAnswer::json(QVariantMap{{"success", false}}, c.status));
    // The cast gives both branches of the conditional a common pointer type.
    platform::ui::ViewController *screen = c.comments
                                               ? static_cast<platform::ui::ViewController *>(
                                                     openFromPager<WorkoutCommentViewController>())
                                               : openFromPager<WorkoutHighFiveViewController>();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(settleUntil([&] { return !alertsTitled(QString::fromUtf8(c.title)).isEmpty(); }));
    auto *alert = alertsTitled(QString::fromUtf8(c.title))[0];
    EXPECT_EQ(alert->message(), QString::fromUtf8(c.message));
    EXPECT_EQ(requestsTo(path).size(), c.signedIn ? 1 : 0);
    // Null for the high-five screen, which skips the checks on the input bar and the invitation
    // row.
    if (auto *comments = qobject_cast<WorkoutCommentViewController *>(screen)) {
        EXPECT_EQ(comments->commentView()->isHidden(), !c.signedIn);
        if (c.signedIn) {
            EXPECT_EQ(comments->commentTableView()->numberOfRowsInSection(0), 1); // the invitation row
        }
    }
    tapAlertButton(alert, 0);
    // Only the sign-in alert's OK leaves the screen.
    EXPECT_EQ(pagerOnTop(), !c.signedIn);
}

// The last argument names each test after its case, so names must be unique: the 500 answer runs
// as Cases/WorkoutSocialGate.AlertsAndOkReturnsWhereItMust/CommentsFailed.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkoutSocialGate,
    ::testing::Values(
        GateCase{"CommentsSignedOut", true, false, 200, "Must Log In",
                 "Please log in on the Buddies tab to see workout comments"},
        GateCase{"HighFivesSignedOut", false, false, 200, "Must Log In",
                 "Please log in on the Buddies tab to see High Five details"},
        GateCase{"CommentsRefused", true, true, 200, "Service Problem", "Cannot get comments. Please try again later."},
        GateCase{"HighFivesRefused", false, true, 200, "Service Problem",
                 "Cannot get high fives. Please try again later."},
        GateCase{"CommentsFailed", true, true, 500, "Network Problem", "Cannot get comments. Please try again later."}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

#include "tests/app/features/community/workout/WorkoutSocialTestSupport.h"

#include "platform/ui/KeyboardNotifications.h"
#include "tests/support/AccessCheck.h"
#include "tests/support/KeysAtWindow.h"

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

using namespace kova::test;

namespace {

class WorkoutComments : public WorkoutSocialTest
{
protected:
    WorkoutCommentViewController *openSignedIn(const QVariantList &comments = {})
    {
        signIn();
        answerComments(comments);
        return openFromPager<WorkoutCommentViewController>();
    }
    // Focuses the field (as a tap does) and types, then Return when asked.
    void type(WorkoutCommentViewController *screen, const QString &text, bool pressReturn)
    {
        screen->commentTextView()->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClicks(screen->commentTextView(), text);
        if (pressReturn)
            QTest::keyClick(screen->commentTextView(), Qt::Key_Return);
        settle();
    }
    QList<RecordedRequest> posts() const { return requestsTo(WorkoutNetworkHelper::kPostCommentPath); }
};

TEST_F(WorkoutComments, PagerOpensTheListAndARowOpensItsWriter)
{
    auto *screen = openSignedIn({member("Ann Runner", 41, "Great pace!"), member("No Id", std::nullopt, "Anonymous"),
                                 member("Bo", 42, "Keep going")});
    ASSERT_TRUE(screen);
    const auto lists = requestsTo(WorkoutNetworkHelper::kCommentsPath);
    ASSERT_EQ(lists.size(), 1);
    EXPECT_EQ(jsonBody(lists[0]), (QVariantMap{{"guid", kGuid}, {"page", "1"}}));
    EXPECT_FALSE(jsonBody(lists[0]).contains("apiVersion"));

    auto *table = screen->commentTableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 3);
    ASSERT_TRUE(rowCell(table, 0));
    EXPECT_EQ(rowCell(table, 0)->buddyDisplayNameLabel()->text(), "Ann Runner");
    EXPECT_EQ(rowCell(table, 0)->highFiveCommentLabel()->text(), "Great pace!");
    EXPECT_FALSE(rowCell(table, 0)->viewBuddyProfileButton()->isEnabled());
    EXPECT_TRUE(rowCell(table, 0)->buddyActionButton()->isHidden());
    EXPECT_FALSE(screen->commentView()->isHidden());
    // The first row starts below the navigation bar, not under it.
    EXPECT_GE(rowCell(table, 0)->mapTo(&window, QPoint(0, 0)).y(), platform::ui::NavigationBar::kHeight);

    const QImage shot = saveCommunityShot("workout-comments.png");
    // The input bar spans the width at the bottom; the white field sits in it.
    const QPoint barOrigin = screen->commentView()->mapTo(&window, QPoint(0, 0));
    EXPECT_EQ(shot.pixelColor(barOrigin + QPoint(4, 4)), QColor(236, 238, 241));
    EXPECT_EQ(shot.pixelColor(barOrigin + QPoint(window.width() / 2, 35)), QColor(Qt::white));
    EXPECT_EQ(screen->commentView()->geometry().bottom() + 1, screen->view()->height());

    // A row without a user id opens nothing.
    tapRow(table, 1);
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(profiles.isEmpty());

    tapRow(table, 2);
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles[0]->userId, 42);
    EXPECT_EQ(profiles[0]->navigationTitle, "Bo");
    EXPECT_EQ(navigation->topViewController(), profiles[0].get());
    EXPECT_TRUE(profiles[0]->hidesBottomBarWhenPushed());
}

TEST_F(WorkoutComments, NoCommentsShowsTheInvitationRowWhichOpensNothing)
{
    auto *screen = openSignedIn({});
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->commentTableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(rowCell(screen->commentTableView(), 0)->highFiveCommentLabel()->text(), "Be the first to comment!");
    EXPECT_EQ(rowCell(screen->commentTableView(), 0)->buddyDisplayNameLabel()->text(), "");
    tapRow(screen->commentTableView(), 0);
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(profiles.isEmpty());
}

TEST_F(WorkoutComments, FramesFollowTheViewWidth)
{
    window.resize(375, 667);
    settle();
    auto *screen = openSignedIn({member("Ann", 41, "Hi")});
    ASSERT_TRUE(screen);
    const int width = screen->view()->width();
    ASSERT_EQ(width, 375);
    EXPECT_EQ(screen->commentView()->width(), width);
    EXPECT_EQ(screen->commentTableView()->width(), width);
    EXPECT_EQ(screen->commentTextView()->geometry().right() + 1, width - 10);
}

// The input bar rides up with the keyboard over 0.2 s, and back down as
// it goes, rather than jumping.
TEST_F(WorkoutComments, TheInputFollowsTheKeyboardInAFifthOfASecond)
{
    auto *screen = openSignedIn({member("Ann", 41, "Hi")});
    ASSERT_TRUE(screen);
    QWidget *bar = screen->commentView();
    const int restingTop = bar->y();
    const int keyboardHeight = 216;
    const QRect keyboard(window.mapToGlobal(QPoint(0, window.height() - keyboardHeight)),
                         QSize(window.width(), keyboardHeight));
    const auto after = [&](double seconds) {
        clock.clock.advance(seconds);
        QCoreApplication::processEvents();
        return bar->y();
    };

    platform::ui::Keyboard::postWillShow(keyboard);
    const int halfway = after(0.1);
    EXPECT_LT(halfway, restingTop) << "on its way";
    EXPECT_GT(halfway, restingTop - keyboardHeight) << "not there yet";
    EXPECT_EQ(after(0.11), restingTop - keyboardHeight);
    EXPECT_EQ(screen->commentTableView()->geometry().bottom() + 1, bar->y());

    platform::ui::Keyboard::postWillHide(keyboard);
    const int goingDown = after(0.1);
    EXPECT_GT(goingDown, restingTop - keyboardHeight);
    EXPECT_LT(goingDown, restingTop);
    EXPECT_EQ(after(0.11), restingTop);
    EXPECT_EQ(screen->commentTableView()->geometry().bottom() + 1, bar->y());
}

// Editing: the layout's prompt goes on the first focus; an edit past 140
// characters is refused whole (nothing typed is lost); Return, checked
// first, sends a comment of exactly 140.
TEST_F(WorkoutComments, LengthLimitRefusesWithoutShorteningAndReturnSendsAtTheLimit)
{
    auto *screen = openSignedIn({member("Ann", 41, "Hi")});
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->commentTextView()->toPlainText(), WorkoutCommentViewController::kPrompt);
    const QString full = QString(139, QLatin1Char('a')) + QLatin1Char('z');
    type(screen, full, false);
    EXPECT_EQ(screen->commentTextView()->toPlainText(), full);
    QTest::keyClick(screen->commentTextView(), Qt::Key_B);
    EXPECT_EQ(screen->commentTextView()->toPlainText(), full);

    QTest::keyClick(screen->commentTextView(), Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return !posts().isEmpty(); }));
    EXPECT_EQ(jsonBody(posts()[0]), (QVariantMap{{"guid", kGuid}, {"message", full}}));
}

struct UnsentCase
{
    const char *name;
    const char *typed;
};

class WorkoutCommentsUnsent : public WorkoutComments, public ::testing::WithParamInterface<UnsentCase>
{
};

TEST_P(WorkoutCommentsUnsent, ReturnSendsNothing)
{
    auto *screen = openSignedIn({member("Ann", 41, "Hi")});
    ASSERT_TRUE(screen);
    type(screen, QString::fromUtf8(GetParam().typed), true);
    EXPECT_EQ(navigation->topViewController(), screen);
    // A real comment after it is the only one that reaches the service.
    QTest::keyClick(screen->commentTextView(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(screen->commentTextView(), Qt::Key_Backspace);
    QTest::keyClicks(screen->commentTextView(), "ok");
    QTest::keyClick(screen->commentTextView(), Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return !posts().isEmpty(); }));
    settle();
    ASSERT_EQ(posts().size(), 1);
    EXPECT_EQ(jsonBody(posts()[0]).value("message"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Blanks, WorkoutCommentsUnsent,
                         ::testing::Values(UnsentCase{"Empty", ""}, UnsentCase{"Spaces", "   "},
                                           UnsentCase{"SpacesAndTab", " \t "}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WorkoutComments, SentCommentSaysSoAndOkReturnsToThePager)
{
    auto *screen = openSignedIn({member("Ann", 41, "Hi")});
    ASSERT_TRUE(screen);
    apiService.enqueue("POST", WorkoutNetworkHelper::kPostCommentPath, ScriptedAnswer::json(QVariantMap{{"success", 1}}));
    type(screen, "Nice run", true);
    ASSERT_TRUE(settleUntil([] { return !alertsTitled("Comment Sent").isEmpty(); }));
    const auto sent = alertsTitled("Comment Sent");
    EXPECT_EQ(sent[0]->message(), "Your Comment has been sent");
    EXPECT_EQ(jsonBody(posts().value(0)), (QVariantMap{{"guid", kGuid}, {"message", "Nice run"}}));
    tapAlertButton(sent[0], 0);
    EXPECT_TRUE(pagerOnTop());
}

struct PostFailureCase
{
    const char *name;
    int status;
    QVariantMap answer;
    const char *title;
};

class WorkoutCommentsPostFailure : public WorkoutComments, public ::testing::WithParamInterface<PostFailureCase>
{
};

// A refused or failed post is said, keeps the text, and focusing the field
// again keeps it to be sent again.
TEST_P(WorkoutCommentsPostFailure, AlertsAndKeepsTheText)
{
    const auto &c = GetParam();
    auto *screen = openSignedIn({member("Ann", 41, "Hi")});
    ASSERT_TRUE(screen);
    apiService.enqueue("POST", WorkoutNetworkHelper::kPostCommentPath, ScriptedAnswer::json(c.answer, c.status));
    type(screen, "Nice run", true);
    ASSERT_TRUE(settleUntil([&] { return !alertsTitled(QString::fromUtf8(c.title)).isEmpty(); }));
    EXPECT_EQ(alertsTitled(QString::fromUtf8(c.title))[0]->message(), "Cannot post comment. Please try again later.");
    EXPECT_TRUE(alertsTitled("Comment Sent").isEmpty());
    for (auto *alert : platform::ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    settle();
    EXPECT_EQ(navigation->topViewController(), screen);

    screen->commentTextView()->setFocus();
    settle();
    EXPECT_EQ(screen->commentTextView()->toPlainText(), "Nice run");
    QTest::keyClick(screen->commentTextView(), Qt::Key_Return);
    EXPECT_TRUE(settleUntil([&] { return posts().size() == 2; }));
    EXPECT_EQ(jsonBody(posts().value(1)).value("message"), "Nice run");
    // The second post is answered as the first; its alert is awaited here:
    // on a slow machine, an answer still on its way when the test ended
    // raised its alert over the next test's screen.
    ASSERT_TRUE(settleUntil([&] { return !alertsTitled(QString::fromUtf8(c.title)).isEmpty(); }));
    EXPECT_EQ(alertsTitled(QString::fromUtf8(c.title))[0]->message(), "Cannot post comment. Please try again later.");
}

// Sent and answered by the keys alone: the refusal's OK gives the keys back
// to the comment field, where the text waits to be sent again.
TEST_F(WorkoutComments, ARefusalAnsweredByTheKeysLeavesThemOnTheField)
{
    auto *screen = openSignedIn({member("Ann", 41, "Hi")});
    ASSERT_TRUE(screen);
    apiService.enqueue("POST", WorkoutNetworkHelper::kPostCommentPath, ScriptedAnswer::json(QVariantMap{{"success", 0}}, 200));
    ASSERT_TRUE(tabTo(screen->commentTextView()));
    QTest::keyClicks(screen->commentTextView(), QStringLiteral("Nice run"));
    pressKey(&window, Qt::Key_Return);
    ASSERT_TRUE(settleUntil([] { return !alertsTitled("Service Problem").isEmpty(); }));
    pressKey(alertsTitled("Service Problem")[0]->window(), Qt::Key_Return);
    settle();
    ASSERT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty()) << "Return did not answer the alert";
    // The desktop makes the window active again as the alert goes.
    pressKey(&window, Qt::Key_Shift);
    EXPECT_EQ(QApplication::focusWidget(), screen->commentTextView())
        << "the focus went to " << qPrintable(describeWidget(QApplication::focusWidget()));
    EXPECT_EQ(screen->commentTextView()->toPlainText(), "Nice run");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WorkoutCommentsPostFailure,
    ::testing::Values(PostFailureCase{"SuccessZero", 200, {{"success", 0}}, "Service Problem"},
                      PostFailureCase{"SuccessMissing", 200, {}, "Service Problem"},
                      PostFailureCase{"ServerError", 500, {{"success", false}}, "Network Problem"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

#include "tests/app/features/community/screens/CommunityScreenTestSupport.h"
#include "tests/support/KeysAtWindow.h"
#include "tests/support/PressAtPlace.h"

#include "app/services/community/CommunityNetworkHelper.h"
#include "app/features/community/screens/BadgePostCell.h"
#include "app/features/community/screens/CommentTableViewCell.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/KeyboardNotifications.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>

#include <algorithm>

using namespace kova::test;

namespace {

constexpr qint64 kCommenterBo = 41;

class PostDetailTest : public CommunityScreenTest
{
protected:
    void SetUp() override
    {
        CommunityScreenTest::SetUp();
        community.addMember({kCommenterBo, QStringLiteral("Bo")});
    }

    // Signed in, a list of one post by `author`, and its detail opened.
    KovaPostDetailViewController *openPostBy(qint64 author, int comments = 0)
    {
        signIn();
        EXPECT_FALSE(loadUser());
        const qint64 id = community.addPost(author, FeedPostData::kBadge, QStringLiteral("Week one done!"), start);
        for (int i = 0; i < comments; ++i)
            community.addComment(id, kCommenterBo, QStringLiteral("Comment %1").arg(i));
        list->showPosts(fetchPublic());
        settle();
        auto *detail = openDetailAtRow(0);
        apiService.clearRequests();
        return detail;
    }
    QList<RecordedRequest> commentRequests() const { return requestsTo(CommunityNetworkHelper::kPostCommentPath); }
};

} // namespace

// Return sends the comment as typed to "/fitness/postComment"; the list
// that opened the post is told, the input empties and the comment shows.
// A comment of blanks is not sent and stays in the input.
TEST_F(PostDetailTest, ReturnSendsTheCommentAndBlanksAreNotSent)
{
    auto *detail = openPostBy(CommunityEndpoints::kDefaultUserId);
    ASSERT_TRUE(detail);
    int refreshed = 0;
    detail->setRefreshBlock([&] { ++refreshed; });
    detail->textView()->setFocus();

    // Blanks as typed: a tab key moves on from a text view, typing none.
    QTest::keyClicks(detail->textView(), QStringLiteral("   "));
    QTest::keyClick(detail->textView(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(commentRequests().isEmpty());
    EXPECT_EQ(detail->textView()->toPlainText(), QStringLiteral("   "));

    detail->textView()->setText(QString());
    detail->textView()->setFocus();
    QTest::keyClicks(detail->textView(), QStringLiteral(" Well done "));
    QTest::keyClick(detail->textView(), Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return detail->dataArray().size() == 2; }));
    settle();

    const auto sent = commentRequests();
    ASSERT_EQ(sent.size(), 1);
    const QVariantMap body = bodyOf(sent.first());
    EXPECT_EQ(body.value(QStringLiteral("postId")).toString(), detail->postId().toString());
    EXPECT_EQ(body.value(QStringLiteral("message")).toString(), QStringLiteral(" Well done "));
    EXPECT_EQ(refreshed, 1);
    EXPECT_TRUE(detail->textView()->toPlainText().isEmpty());
    auto *row = qobject_cast<CommentTableViewCell *>(detail->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->commentsLabel()->attributedText()->string(), QStringLiteral(" Well done "));

    // The emptied input invites the next comment in grey, inside its frame.
    // Measured before the shot, whose keyboard check moves the focus about.
    kovaPlaceHolderTextView *input = detail->textView();
    QLabel *prompt = input->placeHolderLabel();
    ASSERT_TRUE(prompt && prompt->isVisible());
    const QRect field(input->mapTo(&window, QPoint(0, 0)), input->size());
    const QRect promptRect(prompt->mapTo(&window, QPoint(0, 0)), prompt->size());
    EXPECT_TRUE(field.contains(promptRect)) << "prompt at y " << promptRect.y() << "+" << promptRect.height()
                                            << ", field at y " << field.y() << "+" << field.height();
    // The caret blinks on the wall clock, so it is left out of the look.
    const QRect caret = input->cursorRect()
                            .translated(field.topLeft() + input->viewport()->mapTo(input, QPoint(0, 0)))
                            .adjusted(-2, -2, 2, 2);
    const QImage shot = saveShot(QStringLiteral("post_detail_after_comment.png"));
    int darkest = 255;
    for (int y = field.top() + 2; y < field.bottom() - 1; ++y)
        for (int x = field.left() + 2; x < field.right() - 1; ++x)
            if (!caret.contains(x, y))
                darkest = std::min(darkest, qGray(shot.pixel(x, y)));
    EXPECT_GE(darkest, 100) << "the prompt is drawn darker than its grey";
    EXPECT_LE(darkest, 200) << "no prompt is drawn in the field";
}

// A comment sent by the keys leaves them where they were: on the emptied
// comment field, ready for the next, with High Five back beside it.
TEST_F(PostDetailTest, AfterSendingByTheKeysTheFocusStaysOnTheCommentField)
{
    auto *detail = openPostBy(CommunityEndpoints::kDefaultUserId);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(tabTo(detail->textView()));
    for (const QChar c : QStringLiteral("Nice"))
        QTest::keyClick(window.windowHandle(), c.toLatin1());
    pressKey(&window, Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return detail->dataArray().size() == 2; }));
    settle();
    ASSERT_EQ(commentRequests().size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), detail->textView())
        << "the focus went to " << qPrintable(describeWidget(QApplication::focusWidget()));
    EXPECT_TRUE(detail->likeButton()->isVisible()) << "High Five stays hidden as while typing";
    // Typing goes on into the next comment; Shift+Tab still leads to High Five.
    QTest::keyClick(window.windowHandle(), 'A');
    QCoreApplication::processEvents();
    EXPECT_EQ(detail->textView()->toPlainText(), QStringLiteral("A"));
    pressKey(&window, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), detail->likeButton());
}

// The input holds 255 characters at most: a key past them is refused and
// the text typed stays whole; a paste that would pass them inserts nothing;
// Return still sends a full comment.
TEST_F(PostDetailTest, CommentsStopAt255CharactersWithoutLosingTypedTextAndReturnStillSends)
{
    auto *detail = openPostBy(CommunityEndpoints::kDefaultUserId);
    ASSERT_TRUE(detail);
    detail->textView()->setFocus();
    const QString full(255, QLatin1Char('a'));
    detail->textView()->setText(full.left(254));
    detail->textView()->moveCursor(QTextCursor::End);
    QTest::keyClicks(detail->textView(), QStringLiteral("bc"));
    EXPECT_EQ(detail->textView()->toPlainText(), full.left(254) + QLatin1Char('b'));

    detail->textView()->setText(QString());
    QApplication::clipboard()->setText(QString(300, QLatin1Char('x')));
    QTest::keyClick(detail->textView(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(detail->textView()->toPlainText().isEmpty());

    detail->textView()->setText(full);
    detail->textView()->moveCursor(QTextCursor::End);
    QTest::keyClick(detail->textView(), Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] { return commentRequests().size() == 1; }));
    EXPECT_EQ(bodyOf(commentRequests().first()).value(QStringLiteral("message")).toString(), full);
}

// Delete shows for the author once the post has loaded, even when the
// opener did not know it was the user's; Cancel changes nothing; another
// member's post has none.
TEST_F(PostDetailTest, DeleteShowsForTheAuthorAndCancelKeepsThePost)
{
    auto *detail = openPostBy(CommunityEndpoints::kDefaultUserId);
    ASSERT_TRUE(detail);
    auto item = detail->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title(), QStringLiteral("Delete"));

    detail->isPostForLoggedUser();
    bool deleted = false;
    detail->setDeleteBlock([&](const QVariant &) { deleted = true; });
    item->trigger();
    auto alerts = platform::ui::AlertController::visibleControllers();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->title(), KovaPostDetailViewController::kDeleteTitle);
    EXPECT_EQ(alerts.first()->message(), KovaPostDetailViewController::kDeleteMessage);
    alerts.first()->pressActionWithTitle(QStringLiteral("Cancel"));
    settle();
    EXPECT_FALSE(deleted);
    EXPECT_EQ(topScreen(), detail);
    EXPECT_TRUE(requestsTo(QStringLiteral("/rest/fitness/deletePosts")).isEmpty());

    navigation->popViewControllerAnimated(false);
    settle();
    community.addPost(kCommenterBo, FeedPostData::kBadge, QStringLiteral("Bo's"), start.addSecs(60));
    list->showPosts(fetchPublic());
    settle();
    detail = openDetailAtRow(0);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->feedPostData()->author->userId, kCommenterBo);
    EXPECT_FALSE(detail->navigationItem().rightBarButtonItem());
}

// Offline the post is not fetched: the "No Network" alert shows and the
// comment bar stays hidden.
TEST_F(PostDetailTest, OfflineShowsNoNetworkAndKeepsTheCommentBarHidden)
{
    signIn();
    auto post = std::make_shared<FeedPostData>();
    post->postId = community.addPost(CommunityEndpoints::kDefaultUserId, FeedPostData::kBadge, QStringLiteral("x"), start);
    platform::Reachability::setOverride(platform::Reachability::NotReachable);
    list->pushPostDetailForPost(post);
    settle();
    auto *detail = qobject_cast<KovaPostDetailViewController *>(topScreen());
    ASSERT_TRUE(detail);
    const auto alerts = alertsTitled(KovaPostDetailViewController::kNoNetworkTitle);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->message(), KovaPostDetailViewController::kNoNetworkMessage);
    EXPECT_FALSE(detail->textView()->isVisible());
    EXPECT_FALSE(detail->likeButton()->isVisible());
    EXPECT_TRUE(requestsTo(CommunityNetworkHelper::kPostDetailsPath).isEmpty());
}

// The detail with its comments: the post edge to edge without its own
// comments and buttons, a row per comment, and the comment bar. A tap on
// a commenter's name opens the profile; the badge picture opens full
// screen and a tap closes it.
TEST_F(PostDetailTest, DetailShowsThePostItsCommentsAndTheCommentBar)
{
    auto *detail = openPostBy(CommunityEndpoints::kDefaultUserId, 2);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title(), KovaPostDetailViewController::kTitle);
    ASSERT_EQ(detail->dataArray().size(), 3);
    auto *postCell = qobject_cast<BadgePostCell *>(detail->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(postCell);
    EXPECT_EQ(postCell->bgView()->cornerRadius(), 0);
    EXPECT_EQ(postCell->bgView()->geometry(), postCell->contentView()->rect());
    EXPECT_TRUE(postCell->postCommentsLabel()->isHidden());
    EXPECT_TRUE(postCell->buttonContainerView()->isHidden());
    EXPECT_TRUE(detail->textView()->isVisible());
    EXPECT_TRUE(detail->likeButton()->isVisible());
    EXPECT_TRUE(detail->likeButton()->isEnabled());

    const QImage shot = saveShot(QStringLiteral("post_detail.png"));
    const QPoint bar = detail->textView()->mapTo(&window, detail->textView()->rect().center());
    EXPECT_EQ(shot.pixelColor(bar), QColor(Qt::white));
    // The empty input invites a comment in grey.
    QLabel *prompt = detail->textView()->placeHolderLabel();
    ASSERT_TRUE(prompt);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->text(), QStringLiteral("Add a comment"));
    const QRect input = detail->textView()->geometry();
    EXPECT_EQ(input.left(), detail->likeButton()->geometry().right() + 1 + 16);
    EXPECT_EQ(input.right() + 1, detail->view()->width() - 15);
    EXPECT_EQ(detail->tableView()->geometry().bottom() + 1,
              detail->view()->height() - KovaPostDetailViewController::kCommentBarHeight);

    auto *comment = qobject_cast<CommentTableViewCell *>(detail->tableView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(comment);
    EXPECT_FALSE(tapText(comment->commentsLabel(), QStringLiteral("Comment 0")));
    ASSERT_TRUE(tapText(comment->authorNameLabel(), QStringLiteral("Bo")));
    settle();
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles.first()->userId, kCommenterBo);
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(settleUntil([&] { return detail->feedPostData() && detail->textView()->isVisible(); }));

    postCell = qobject_cast<BadgePostCell *>(detail->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(postCell);
    tap(postCell->postImageView());
    settle();
    auto *full = detail->fullScreenImageViewIfMade();
    ASSERT_TRUE(full);
    EXPECT_TRUE(full->isVisible());
    EXPECT_EQ(full->geometry(), window.rect());
    tap(full);
    settle();
    EXPECT_FALSE(full->isVisible());
}

// While typing the high-five button makes room for the input; a quarter
// of a second after the keyboard comes up the last row is at the bottom,
// and after it goes the first row is back at the top.
TEST_F(PostDetailTest, TheCommentBarMakesRoomWhileTypingAndFollowsTheKeyboard)
{
    auto *detail = openPostBy(CommunityEndpoints::kDefaultUserId, 6);
    ASSERT_TRUE(detail);
    // The user clicks into the input; editing begins once it has the focus
    // (after the window is active, which a loaded machine may delay).
    ASSERT_TRUE(kova::test::pressAtItsPlace(detail->textView()));
    ASSERT_TRUE(settleUntil([&] { return detail->likeButtonHide(); }));
    EXPECT_EQ(detail->textView()->geometry().left(), 15);
    EXPECT_FALSE(detail->likeButton()->isVisible());

    const QRect keyboard(window.mapToGlobal(QPoint(0, 568 - 216)), QSize(320, 216));
    platform::ui::Keyboard::postWillShow(keyboard);
    EXPECT_EQ(detail->keyboardHeight(), 216);
    clock.clock.advance(0.2);
    QCoreApplication::processEvents();
    auto *table = detail->tableView();
    EXPECT_EQ(table->contentOffset().y(), 0);
    clock.clock.advance(0.1);
    QCoreApplication::processEvents();
    const platform::ui::IndexPath last{0, int(detail->dataArray().size()) - 1};
    EXPECT_GT(table->contentOffset().y(), 0);
    EXPECT_TRUE(table->indexPathsForVisibleRows().contains(last));
    EXPECT_LE(table->rectForRowAtIndexPath(last).bottom(), table->contentOffset().y() + table->height() + 0.5);

    detail->textView()->resignFirstResponder();
    platform::ui::Keyboard::postWillHide(keyboard);
    settle();
    EXPECT_FALSE(detail->likeButtonHide());
    EXPECT_EQ(detail->keyboardHeight(), 0);
    EXPECT_EQ(table->contentOffset().y(), 0);
}

namespace {

// The controls the keyboard's focus visits as `key` is pressed round the
// window from where it is, until it comes back.
QList<QWidget *> roundOfStops(QWidget &window, Qt::KeyboardModifiers modifiers)
{
    QList<QWidget *> stops;
    for (int i = 0; i < 60; ++i) {
        kova::test::pressKey(&window, Qt::Key_Tab, modifiers);
        QWidget *now = QApplication::focusWidget();
        if (!now || stops.contains(now))
            break;
        stops << now;
    }
    return stops;
}

} // namespace

// Shift+Tab walks back over what Tab walks over: from the comment field to
// the High Five button left of it, into the list at the last row's control
// in sight (the rows above are the arrows'), the list, the bar, and round to
// the comment field again.
TEST_F(PostDetailTest, ShiftTabReachesWhatTabReaches)
{
    auto *detail = openPostBy(CommunityEndpoints::kDefaultUserId, 2);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(detail->textView()->isVisible());
    ASSERT_TRUE(kova::test::tabTo(detail->likeButton()));
    const QList<QWidget *> forward = roundOfStops(window, Qt::NoModifier);
    ASSERT_TRUE(forward.contains(detail->textView()));
    QWidget *lastInTheList = nullptr;
    for (QWidget *stop : forward) {
        if (detail->tableView()->isAncestorOf(stop))
            lastInTheList = stop;
    }
    ASSERT_NE(lastInTheList, nullptr) << "Tab reaches no control of a row";

    ASSERT_TRUE(kova::test::tabTo(detail->textView()));
    const QList<QWidget *> backward = roundOfStops(window, Qt::ShiftModifier);
    QStringList walked;
    for (QWidget *stop : backward)
        walked << kova::test::describeWidget(stop);
    const QString where = walked.join(QStringLiteral(", "));
    ASSERT_GE(backward.size(), 3) << qPrintable(where);
    EXPECT_EQ(backward.at(0), detail->likeButton()) << qPrintable(where);
    EXPECT_EQ(backward.at(1), lastInTheList) << qPrintable(where);
    EXPECT_EQ(backward.at(2), detail->tableView()) << qPrintable(where);
    EXPECT_TRUE(backward.contains(detail->textView())) << "Shift+Tab never comes round to the comment field: "
                                                      << qPrintable(where);
}

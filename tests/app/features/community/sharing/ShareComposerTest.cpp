/*
 * Drives the community share composer with key presses and clicks, then checks what reaches the
 * scripted service, what the user is told and when the success block runs. ComposerScreen gets the
 * composer from SocialShareProvider, presents it from home inside a navigation controller and
 * counts the block's runs; the cases below build on its helpers. A test that posts signs in before
 * opening the composer. Where it needs a particular answer it queues that answer before tapping
 * Post, and a held answer is released later, so the state during the request can be examined.
 */
#include "tests/app/features/community/sharing/SharingTestSupport.h"

#include "app/screenkit/shell/kovaPlaceHolderTextView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "tests/support/AccessCheck.h"

#include <QPushButton>

// Every screen this program renders is held to the keyboard and screen
// reader check.
const bool kScreensChecked = kova::test::checkEveryScreen();

namespace kova::test {
namespace {

// The composer presented as the owners present it, with a record of when
// its success block ran.
class ComposerScreen : public SharingTest
{
protected:
    std::shared_ptr<KovaShareViewController> composer;
    std::shared_ptr<platform::ui::NavigationController> composerNavigation;
    int successes = 0;
    // Starts false, so it says something about the order only once successes shows that the block
    // has run.
    bool shownAtSuccess = false;
    // The colour is repeated as a literal in the Screenshot test, so both must change together;
    // the size is read from this member wherever it is checked.
    QImage shared = picture({120, 90}, QColor(30, 120, 200));

    // The block captures the fixture and not the composer, so it can still count after a test has
    // dropped its own references to the composer.
    void open(int postKind)
    {
        SocialShareProvider provider;
        composer =
            std::static_pointer_cast<KovaShareViewController>(provider.communityShareScreen(shared, postKind, [this] {
                ++successes;
                // Asked while the block runs, because a look after it could not tell whether the
                // composer was still up at that moment.
                shownAtSuccess = home->presentedViewController() != nullptr;
            }));
        ASSERT_NE(composer, nullptr);
        composerNavigation = std::make_shared<platform::ui::NavigationController>(composer);
        home->presentViewController(composerNavigation, true);
        settle();
    }
    // Compares plain pointers, so it has a meaning only while composerNavigation is set: with
    // nothing presented and no navigation held, null equals null and the answer is true.
    bool composerShown() const { return home->presentedViewController() == composerNavigation.get(); }

    QPushButton *postButton() { return composerNavigation->navigationBar()->rightButton(); }
    void tapPost() { click(postButton()); }

    // Sends the text key by key, so it passes through the message view's own key handling, then
    // runs the events this has posted.
    void type(const QString &text)
    {
        QTest::keyClicks(composer->contentView(), text);
        QCoreApplication::processEvents();
    }
    // Picks `title` in the share-with sheet, through the window.
    void chooseShareWith(const QString &title)
    {
        click(composer->shareWithView());
        settle();
        const auto sheets = window.findChildren<platform::ui::ActionSheet *>();
        // A sheet left from an earlier choice would make this two, so each choice has to settle
        // until its sheet has gone before the next one starts.
        ASSERT_EQ(sheets.size(), 1);
        platform::ui::ActionSheet *sheet = sheets.first();
        EXPECT_EQ(sheet->title(), QStringLiteral("Share with"));
        for (int i = 0; i < sheet->numberOfButtons(); ++i) {
            // Matching by title keeps the tests free of the order of the choices; a title that is
            // not found ends in the failure after the loop.
            if (sheet->buttonTitleAtIndex(i) == title) {
                click(sheet->buttonAtIndex(i));
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no button " << qPrintable(title);
    }
    bool waitForAnswer(int posts)
    {
        return settleUntil([&] { return !composer->isPosting() && createPosts().size() >= posts; });
    }
};

struct PlaceholderCase
{
    // Becomes the last part of the test's name, so GoogleTest needs it unique within the suite and
    // made of letters, digits and underscores.
    const char *name;
    int postKind;
    QString placeholder;
};

class ComposerPlaceholder : public ComposerScreen, public ::testing::WithParamInterface<PlaceholderCase>
{
};

TEST_P(ComposerPlaceholder, TheEmptyMessageInvitesAWordOnThePost)
{
    open(GetParam().postKind);
    EXPECT_EQ(composer->contentView()->placeholder(), GetParam().placeholder);
    EXPECT_EQ(composer->contentView()->placeholderColor(), QColor::fromRgbF(175 / 255.0, 175 / 255.0, 175 / 255.0));
    EXPECT_EQ(composer->navigationItem().title(), QStringLiteral("Share"));
    EXPECT_EQ(composerNavigation->navigationBar()->leftButton()->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(postButton()->text(), QStringLiteral("Post"));
    // Nothing has been chosen yet, so Friends is the starting value that a post without a choice
    // carries.
    EXPECT_EQ(composer->communityTypeButton()->currentTitle(), QStringLiteral("Friends"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComposerPlaceholder,
    ::testing::Values(PlaceholderCase{"Badge", 0, QStringLiteral("I've earned a new badge!")},
                      PlaceholderCase{"Workout", 1, QStringLiteral("How are you feeling after this run?")},
                      PlaceholderCase{"Programme", 2, QStringLiteral("How are you feeling after this run?")}),
    [](const auto &info) { return std::string(info.param.name); });

struct PostCase
{
    const char *name;
    int postKind;
    // Picked in this order, one sheet after another; an empty list leaves the composer at its
    // starting choice.
    QStringList choices;
    QString message;
    QString shareWith;
    // Follows from postKind alone: 0 gives BADGE, 1 gives WORKOUT_COMPLETE and 2 gives
    // PROGRAM_COMPLETE.
    QString postType;
};

class ComposerPost : public ComposerScreen, public ::testing::WithParamInterface<PostCase>
{
};

// One multipart post with the message as typed, the last choice upper-cased
// and the picture as PNG; the success block runs once the composer has gone.
TEST_P(ComposerPost, PostsThePictureWithTheMessageAndChoice)
{
    const PostCase &c = GetParam();
    signIn();
    open(c.postKind);
    type(c.message);
    for (const QString &choice : c.choices)
        chooseShareWith(choice);
    tapPost();
    // Waits for one run or more, so the exact count that follows can still fail on a second run.
    ASSERT_TRUE(settleUntil([&] { return successes > 0; }));
    EXPECT_EQ(successes, 1);
    EXPECT_FALSE(shownAtSuccess) << "the block runs after the composer has gone";
    EXPECT_FALSE(composerShown());

    const auto requests = createPosts();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().method, QStringLiteral("POST"));
    const auto posts = badges.posts();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().fields.value(QStringLiteral("message")), c.message);
    // An absent field reads as an empty string, which would equal the empty message of the first
    // case; this tells a field sent empty from one left out.
    EXPECT_TRUE(posts.first().fields.contains(QStringLiteral("message")));
    EXPECT_EQ(posts.first().fields.value(QStringLiteral("shareWith")), c.shareWith);
    EXPECT_EQ(posts.first().fields.value(QStringLiteral("post_type")), c.postType);
    // Data that cannot be read gives a null image of size 0 by 0, which fails against 120 by 90.
    EXPECT_EQ(QImage::fromData(posts.first().data, "PNG").size(), shared.size());
}

// In PublicThenPrivate the sheet is opened twice, and the post must carry PRIVATE with no trace of
// the earlier PUBLIC.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposerPost,
    ::testing::Values(
        PostCase{"EmptyBadgePostToFriends", 0, {}, QString(), QStringLiteral("FRIENDS"), QStringLiteral("BADGE")},
        PostCase{"PublicThenPrivate",
                 1,
                 {QStringLiteral("Public"), QStringLiteral("Private")},
                 QStringLiteral("Felt strong"),
                 QStringLiteral("PRIVATE"),
                 QStringLiteral("WORKOUT_COMPLETE")},
        PostCase{"ProgrammeInPublic",
                 2,
                 {QStringLiteral("Public")},
                 QStringLiteral("Done!"),
                 QStringLiteral("PUBLIC"),
                 QStringLiteral("PROGRAM_COMPLETE")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ComposerScreen, OfflineNothingIsSent)
{
    signIn();
    open(1);
    // The connection goes after the composer is open, so what is tested is the tap on Post and not
    // the opening.
    platform::Reachability::setOverride(platform::Reachability::NotReachable);
    tapPost();
    settle();
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral(" / No Internet Connection")});
    EXPECT_TRUE(createPosts().isEmpty());
    EXPECT_TRUE(composerShown());
    // Post has to be usable again, or the user could not retry once the connection is back.
    EXPECT_TRUE(postButton()->isEnabled());
}

// Post is disabled while its request runs: a second tap sends nothing.
TEST_F(ComposerScreen, TwoTapsDuringAHeldAnswerSendOnePost)
{
    signIn();
    open(1);
    ScriptedAnswer held = ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), true}});
    held.hold = true;
    // Queued before the tap, so the answer is waiting when the request arrives; with hold set it
    // stays back until releaseHeld().
    apiService.enqueue(QStringLiteral("POST"), BadgeNetworkHelper::kCreatePostPath, held);
    tapPost();
    // The request must have reached the service before the button and the indicator are read, or
    // they might be seen before posting began.
    ASSERT_TRUE(settleUntil([&] { return createPosts().size() == 1; }));
    EXPECT_FALSE(postButton()->isEnabled());
    EXPECT_TRUE(composer->indicatorView()->isVisible());
    tapPost();
    settle();
    apiService.releaseHeld();
    ASSERT_TRUE(settleUntil([&] { return successes == 1; }));
    // Gives a second request time to arrive, so the count below would catch one that came late.
    settle();
    EXPECT_EQ(createPosts().size(), 1);
    EXPECT_FALSE(composerShown());
}

// The request keeps the composer: a post accepted after Cancel still runs
// the success block, once.
TEST_F(ComposerScreen, APostAcceptedAfterCancelStillReportsSuccess)
{
    signIn();
    open(2);
    ScriptedAnswer held = ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), true}});
    held.hold = true;
    apiService.enqueue(QStringLiteral("POST"), BadgeNetworkHelper::kCreatePostPath, held);
    tapPost();
    ASSERT_TRUE(settleUntil([&] { return createPosts().size() == 1; }));
    click(composerNavigation->navigationBar()->leftButton());
    settle();
    // Has to be asked before the resets below: with composerNavigation null and nothing presented,
    // composerShown() would answer true.
    EXPECT_FALSE(composerShown());
    // Watches the composer without keeping it alive. Both shared pointers are then dropped, the
    // navigation controller's too since it holds the composer, which leaves the running request to
    // keep it.
    std::weak_ptr<KovaShareViewController> weak = composer;
    composer.reset();
    composerNavigation.reset();
    apiService.releaseHeld();
    ASSERT_TRUE(settleUntil([&] { return successes == 1; }));
    settle();
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(weak.expired()) << "released once the request has ended";
}

// A post refused after Cancel says nothing: the composer has gone and the
// alert would stand over whatever screen the user moved on to.
TEST_F(ComposerScreen, APostRefusedAfterCancelIsNotAlerted)
{
    signIn();
    open(1);
    ScriptedAnswer held = ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}});
    held.hold = true;
    apiService.enqueue(QStringLiteral("POST"), BadgeNetworkHelper::kCreatePostPath, held);
    tapPost();
    ASSERT_TRUE(settleUntil([&] { return createPosts().size() == 1; }));
    click(composerNavigation->navigationBar()->leftButton());
    settle();
    ASSERT_FALSE(composerShown());
    apiService.releaseHeld();
    // Neither a success nor an alert is expected here, so the end of posting is the one thing to
    // wait for. The test keeps its composer pointer for this, unlike the test above.
    ASSERT_TRUE(settleUntil([&] { return !composer->isPosting(); }));
    settle();
    EXPECT_TRUE(alertTexts().isEmpty());
    EXPECT_EQ(successes, 0);
}

// The answer is the JSON body and status the HTTP status, so a refusal can come from either.
struct RefusalCase
{
    const char *name;
    QVariantMap answer;
    int status;
};

class ComposerRefusal : public ComposerScreen, public ::testing::WithParamInterface<RefusalCase>
{
};

// A post the service did not accept keeps the screen as it was, so the
// user can post again.
TEST_P(ComposerRefusal, KeepsTheScreenForAnotherTry)
{
    const RefusalCase &c = GetParam();
    signIn();
    open(1);
    // Text and choice both differ from the starting state, so a composer that had been reset would
    // fail the checks after the alert.
    type(QStringLiteral("Again"));
    chooseShareWith(QStringLiteral("Public"));
    apiService.enqueue(QStringLiteral("POST"), BadgeNetworkHelper::kCreatePostPath,
                       ScriptedAnswer::json(c.answer, c.status));
    tapPost();
    ASSERT_TRUE(settleUntil([&] { return !alertTexts().isEmpty(); }));
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral(" / Server is not responding, please try again.")});
    EXPECT_TRUE(composerShown());
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(composer->contentView()->text(), QStringLiteral("Again"));
    EXPECT_EQ(composer->communityTypeButton()->currentTitle(), QStringLiteral("Public"));
    EXPECT_EQ(composer->shareImageView()->image().bitmap().size(), shared.size());
    EXPECT_TRUE(postButton()->isEnabled());
    EXPECT_FALSE(composer->indicatorView()->isVisible());
}

// SuccessMissing shows that status 200 is not enough: without a success value the post counts as
// refused, just as with false or with status 500.
INSTANTIATE_TEST_SUITE_P(Cases, ComposerRefusal,
                         ::testing::Values(RefusalCase{"SuccessFalse", {{QStringLiteral("success"), false}}, 200},
                                           RefusalCase{
                                               "SuccessMissing", {{QStringLiteral("results"), QVariantMap()}}, 200},
                                           RefusalCase{"ServerError", {{QStringLiteral("success"), false}}, 500}),
                         [](const auto &info) { return std::string(info.param.name); });

// Cancel closes without posting; Return ends editing without a line break;
// the preview opens the picture over the window until tapped again.
TEST_F(ComposerScreen, CancelReturnAndThePreview)
{
    // No sign-in is needed, as nothing is posted in this test.
    open(0);
    type(QStringLiteral("One line"));
    QTest::keyClick(composer->contentView(), Qt::Key_Return);
    EXPECT_EQ(composer->contentView()->text(), QStringLiteral("One line"));

    click(composer->shareImageView());
    settle();
    platform::ui::ImageView *full = composer->fullScreenImageView();
    // The full picture is a child of the window and not of the composer's view, which lets it
    // cover the navigation bar as well.
    EXPECT_EQ(full->parentWidget(), &window);
    EXPECT_EQ(full->geometry(), window.rect());
    EXPECT_TRUE(full->isVisible());
    click(full);
    settle();
    EXPECT_FALSE(full->isVisible());
    // The view is still read after leaving the window, so closing has to detach it and not delete
    // it.
    EXPECT_EQ(full->parentWidget(), nullptr);

    click(composerNavigation->navigationBar()->leftButton());
    settle();
    EXPECT_FALSE(composerShown());
    EXPECT_EQ(successes, 0);
    EXPECT_TRUE(createPosts().isEmpty());
}

TEST_F(ComposerScreen, Screenshot)
{
    open(1);
    type(QStringLiteral("Week 3 done, legs fine"));
    chooseShareWith(QStringLiteral("Public"));
    const QImage shot = saveShot(QStringLiteral("share-composer.png"));
    // Positions are in points on a window 320 wide while the shot is in pixels: a shot 640 wide
    // gives 2, and point 160 is read at pixel 320.
    const qreal scale = shot.width() / 320.0;
    const QPoint preview = composer->shareImageView()->mapTo(&window, composer->shareImageView()->rect().center());
    EXPECT_EQ(shot.pixelColor(int(preview.x() * scale), int(preview.y() * scale)), QColor(30, 120, 200))
        << "the picture in the preview";
    const int rowTop = composer->shareWithView()->mapTo(&window, QPoint()).y();
    EXPECT_GE(rowTop, composer->contentView()->mapTo(&window, QPoint()).y() + composer->contentView()->height())
        << "the row lies below the message";
    // Samples the middle of the window's width, 10 points below the top edge of the row.
    EXPECT_EQ(shot.pixelColor(int(160 * scale), int((rowTop + 10) * scale)), QColor(Qt::white));
    const QPoint message = composer->contentView()->mapTo(&window, QPoint(0, 0));
    EXPECT_GE(message.y(), platform::ui::NavigationBar::kHeight) << "the message is not under the bar";
    EXPECT_EQ(composer->communityTypeButton()->currentTitle(), QStringLiteral("Public"));
    EXPECT_FALSE(composer->communityTypeButton()->currentImage().isNull());
    EXPECT_FALSE(composer->arrowImageView()->image().isNull());
}

} // namespace
} // namespace kova::test

/*
 * Runs the whole share flow from a finished workout and from an earned badge, and checks that the
 * post arrives in the Public feed and that the screen shows its "Posted" badge. Each test signs
 * in, builds and presents its own screen, then hands it with its share button to shareToPublic(),
 * which works through sheet, composer and post. expectInPublicFeed() afterwards looks the post up
 * by its message. SetUp() installs the share provider first, because the screens get their sharing
 * from it.
 */
#include "tests/app/features/community/sharing/SharingTestSupport.h"

#include "app/features/workout/postworkout/WorkoutCompleteViewController.h"
#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/badges/Badge.h"
#include "app/features/history/badgescreens/KovaBadgeDetailViewController.h"
#include "app/screenkit/shell/kovaPlaceHolderTextView.h"
#include "platform/views/Button.h"

#include <QLabel>
#include <QTemporaryDir>

namespace kova::test {
namespace {

// The share flow as the user goes through it: the screen's share button,
// Community on the sheet, a message and Public in the composer, Post.
class ShareEndToEnd : public SharingTest
{
protected:
    void SetUp() override
    {
        SharingTest::SetUp();
        // Comes after the base set-up and before a test builds its screen; the badge screen's
        // share button depends on it.
        SocialShareProvider::install();
    }

    // Goes from the share button to the post; answers the screen's "Posted"
    // badge, null when none showed.
    KovaSuccessView *shareToPublic(platform::ui::ViewController &screen, QAbstractButton *shareButton,
                                   const QString &message)
    {
        click(shareButton);
        settle();
        DXShareView *sheet = shownSheet();
        // GoogleTest's ASSERT macros need a void function, so this helper records a failure with
        // EXPECT and then returns null before a missing object can be used.
        EXPECT_NE(sheet, nullptr);
        if (!sheet)
            return nullptr;
        EXPECT_EQ(sheet->buttonArray().size(), 1) << "Community alone without a social session";
        click(sheet->buttonArray().value(0));
        settle();
        // The screen under test presents the composer itself, wrapped in a navigation controller
        // whose right bar button is Post.
        auto *navigation = qobject_cast<platform::ui::NavigationController *>(screen.presentedViewController());
        EXPECT_NE(navigation, nullptr);
        auto *composer =
            navigation ? dynamic_cast<KovaShareViewController *>(navigation->topViewController()) : nullptr;
        EXPECT_NE(composer, nullptr);
        if (!composer)
            return nullptr;
        QTest::keyClicks(composer->contentView(), message);
        click(composer->shareWithView());
        settle();
        const auto choices = window.findChildren<platform::ui::ActionSheet *>();
        EXPECT_EQ(choices.size(), 1);
        if (choices.size() != 1)
            return nullptr;
        // Counted from the first choice and not from 0, so the position of the Cancel button does
        // not matter; adding 1 takes the second choice.
        click(choices.first()->buttonAtIndex(choices.first()->firstOtherButtonIndex() + 1)); // Public
        settle();
        click(navigation->navigationBar()->rightButton());
        KovaSuccessView *posted = nullptr;
        // The result is not needed: if the wait runs out, posted is still null and the caller's
        // ASSERT_NE stops the test.
        settleUntil([&] {
            const auto shown = screen.view()->findChildren<KovaSuccessView *>();
            posted = shown.isEmpty() ? nullptr : shown.first();
            return posted != nullptr;
        });
        // Checked even when no badge came, so the alert's text appears in the log as the likely
        // reason.
        EXPECT_TRUE(alertTexts().isEmpty()) << qPrintable(alertTexts().join(QLatin1Char('\n')));
        return posted;
    }

    // The message is the search key, so each test has to post a text of its own. Null entries are
    // skipped, and with several matches the last one is used.
    void expectInPublicFeed(const QString &message, const QString &postType)
    {
        std::shared_ptr<FeedPostData> found;
        for (const auto &post : publicFeed()) {
            if (post && post->message == message)
                found = post;
        }
        ASSERT_TRUE(found) << "the post is in the Public feed";
        EXPECT_EQ(found->postType, postType);
    }
};

TEST_F(ShareEndToEnd, AWorkoutPostShowsInPublicAndPostedAppears)
{
    signIn();
    // Declared before the provider and the manager, so it is destroyed after these locals and the
    // folder outlasts them.
    QTemporaryDir dir;
    auto provider = std::make_shared<CoreDataDBProvider>(dir.path());
    // A true value here or from saveObject() means failure, hence ASSERT_FALSE.
    ASSERT_FALSE(provider->setupDB());
    auto logs = WorkoutLogDBManager::initWithProvider(provider);
    WorkoutLogDBManager::setSharedManager(logs);
    // Indexes 0 to 2 give three logs, in line with the "Day 3" of the message.
    for (qint32 index = 0; index <= 2; ++index) {
        auto log = logs->newAndSaveWorkoutLogByIndex(index);
        log->setWorkoutStatus(2);
        ASSERT_FALSE(logs->saveObject(log));
    }

    {
        // The inner scope releases the screen and its navigation controller before the shared
        // manager is set back to null.
        auto screen = std::make_shared<WorkoutCompleteViewController>();
        screen->setWorkoutLog(logs->newAndSaveWorkoutLogByIndex(2));
        auto screenNavigation = std::make_shared<platform::ui::NavigationController>(screen);
        screenNavigation->setNavigationBarHidden(true);
        home->presentViewController(screenNavigation, false);
        settle();
        // The share button used next belongs to the individual form of the screen, so another type
        // would make the following steps meaningless.
        ASSERT_EQ(screen->type(), unsigned(CompleteTypeIndividual));
        KovaSuccessView *posted = shareToPublic(*screen, screen->individualShareButton(), QStringLiteral("Day 3 done"));
        ASSERT_NE(posted, nullptr);
        EXPECT_EQ(posted->label()->text(), QStringLiteral("Posted"));
        expectInPublicFeed(QStringLiteral("Day 3 done"), QStringLiteral("WORKOUT_COMPLETE"));
        home->dismissViewControllerAnimated(false);
        settle();
    }
    WorkoutLogDBManager::setSharedManager(nullptr);
}

TEST_F(ShareEndToEnd, ABadgePostShowsInPublicAndPostedAppears)
{
    signIn();
    BadgePtr badge = Badge::make(QStringLiteral("badge-distance-1-mile"), QStringLiteral("badge-distance"));
    ASSERT_TRUE(badge);
    // A fixed moment in UTC keeps the badge the same whatever the clock and time zone of the
    // machine.
    badge->setEarnDate(QDateTime(QDate(2026, 11, 30), QTime(9, 0), Qt::UTC));
    auto detail = std::make_shared<KovaBadgeDetailViewController>();
    detail->setUser(LoginManager::sharedInstance().loggedInUser());
    detail->setBadge(badge);
    navigation->presentViewController(detail, false);
    settle();
    // Stops here if the button is hidden, since a click on it would not open the sheet.
    ASSERT_TRUE(detail->shareButton()->isVisible()) << "shown once the provider is installed";
    KovaSuccessView *posted = shareToPublic(*detail, detail->shareButton(), QStringLiteral("First mile badge"));
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(posted->label()->text(), QStringLiteral("Posted"));
    expectInPublicFeed(QStringLiteral("First mile badge"), QStringLiteral("BADGE"));
    detail->dismissViewControllerAnimated(false);
    settle();
}

} // namespace
} // namespace kova::test

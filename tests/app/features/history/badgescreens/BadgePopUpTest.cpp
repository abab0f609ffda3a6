/*
 * Checks the two badge screens, the congratulation pop-up and the badge detail, and the ways a
 * badge leaves them by sharing. A fake share sheet stands where the real one would: it records the
 * picture it is given, and its platform value steers the share to the community composer or the
 * photo dialog. Tests sign in before asking for the current user, and install the sheet before
 * opening a screen that should offer sharing. The last two tests run the pop-ups through the
 * post-workout chain and through the start-up installation.
 */
#include "app/services/Global.h"
#include "app/screenkit/postworkout/KovaWorkoutBasePopModalViewController.h"
#include "app/features/history/badgescreens/KovaBadgeCongratulationViewController.h"
#include "app/features/history/badgescreens/KovaBadgeDetailViewController.h"
#include "app/screenkit/shell/KovaSuccessView.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "tests/app/features/history/badgescreens/BadgeScreensTestSupport.h"

#include <QLabel>

namespace kova::test {
namespace {

const QString kDistanceGroup = QStringLiteral("badge-distance");
const QString kMile = QStringLiteral("badge-distance-1-mile");

class BadgePopUp : public BadgeScreensTest
{
protected:
    // Created for every test but installed only by those that call setCurrent, so that a test can
    // also run without any share sheet. It is shared because the provider holds it as well.
    std::shared_ptr<FakeBadgeShare> sheet = std::make_shared<FakeBadgeShare>();

    // Asks the login manager on each call instead of keeping a copy, so it gives a signed-in user
    // only after signIn().
    std::shared_ptr<MobileUser> me() const { return LoginManager::sharedInstance().loggedInUser(); }

    // Uses the factory of the feature itself, so the user and badge reach the pop-up the same way
    // as in the app.
    std::shared_ptr<KovaBadgeCongratulationViewController> openPopUp(const std::shared_ptr<MobileUser> &user,
                                                                     const BadgePtr &badge)
    {
        return present(BadgeScreens::makeCongratulation(user, badge));
    }
    // Builds the screen directly and gives it user and badge before it is presented, because its
    // texts and the share button depend on both.
    std::shared_ptr<KovaBadgeDetailViewController> openDetail(const std::shared_ptr<MobileUser> &user,
                                                              const BadgePtr &badge)
    {
        auto detail = std::make_shared<KovaBadgeDetailViewController>();
        detail->setUser(user);
        detail->setBadge(badge);
        return present(detail);
    }
    // Accepts a difference of up to 7 in each channel, which leaves room for rendering. (250, 150,
    // 40) passes with 3 in each; white fails on green, 255 against 147.
    static bool isOrange(const QColor &color)
    {
        return std::abs(color.red() - 253) < 8 && std::abs(color.green() - 147) < 8 && std::abs(color.blue() - 43) < 8;
    }
};

// The signed-in user's pop-up: the product line, the own texts, the share
// button in orange; another user's names that user and offers no share.
TEST_F(BadgePopUp, CongratulationTextsFollowWhoseBadgeItIs)
{
    signIn();
    ShareSheetProvider::setCurrent(sheet);
    const BadgePtr badge = earnedBadge(kMile, kDistanceGroup);
    auto own = openPopUp(me(), badge);
    EXPECT_EQ(own->titleLabel()->text(), QStringLiteral("Congratulations!"));
    // "a new badge", as the line for another user says it.
    EXPECT_EQ(own->earnedDetailLabel()->text(), QString::fromUtf8("You\u2019ve earned a new badge!"));
    EXPECT_EQ(own->nameLabel()->text(), badge->name());
    EXPECT_EQ(own->messageLabel()->text(), badge->messageForUser(std::nullopt));
    EXPECT_FALSE(own->logoImageView()->image().isNull());
    // The label holds rich text, so the colour is looked for by name inside its markup.
    EXPECT_TRUE(own->appNameLabel()->text().contains(KovaBadgeCongratulationViewController::kLime.name()));
    EXPECT_TRUE(own->shareButton()->isVisible());
    // A radius of half the height gives fully rounded ends: a button 40 high needs 20.
    EXPECT_EQ(own->shareButton()->viewStyle().cornerRadius, own->shareButton()->height() / 2.0);

    const QImage shot = saveShot(QStringLiteral("badges-congratulation.png"));
    // The layout is 320 wide while the picture may have more pixels. For a shot 640 wide the scale
    // is 2, so a point at x 32 in the layout is read at pixel 64.
    const qreal scale = shot.width() / 320.0;
    const QRect share = own->shareButton()->geometry();
    // Read at half height, where a rounded end reaches its full width, so 12 from the left edge is
    // inside the button.
    EXPECT_TRUE(isOrange(shot.pixelColor(int((share.left() + 12) * scale), int(share.center().y() * scale))))
        << shot.pixelColor(int((share.left() + 12) * scale), int(share.center().y() * scale)).name().toStdString();
    const QRect medal = own->badgeImageView()->geometry();
    // Compares two points in the same row, the medal's centre and one near the screen's left edge;
    // equal colours would mean that no medal was painted.
    EXPECT_NE(shot.pixelColor(int(medal.center().x() * scale), int(medal.center().y() * scale)),
              shot.pixelColor(int(5 * scale), int(medal.center().y() * scale)))
        << "the medal is drawn over the background";
    own->dismissViewControllerAnimated(false);
    settle();

    auto other = openPopUp(friendUser(), badge);
    EXPECT_EQ(other->titleLabel()->text(), QStringLiteral("Robin"));
    EXPECT_EQ(other->earnedDetailLabel()->text(), QStringLiteral("has earned a new badge!"));
    // The same badge words its message by the name it is given: none for the user's own badge,
    // "Robin" for the other user's.
    EXPECT_EQ(other->messageLabel()->text(), badge->messageForUser(QStringLiteral("Robin")));
    EXPECT_FALSE(other->shareButton()->isVisible());
}

// The three conditions for sharing, and the result expected from them. In the cases below each
// refusal switches off just one condition, so a failing case points to the condition that was
// ignored.
struct ShareButtonCase
{
    const char *name;
    bool ownUser;
    bool earned;
    bool sheetInstalled;
    bool shown;
};

class ShareButton : public BadgePopUp, public ::testing::WithParamInterface<ShareButtonCase>
{
};

// The share button shows only on an earned badge of the signed-in user,
// and only while a share sheet is installed; on both screens alike.
TEST_P(ShareButton, ShowsOnlyForTheSignedInUsersEarnedBadge)
{
    const ShareButtonCase &c = GetParam();
    signIn();
    // Installed before either screen opens; when the case says no, nothing is installed and the
    // provider stays as the fixture left it.
    if (c.sheetInstalled)
        ShareSheetProvider::setCurrent(sheet);
    const BadgePtr badge = c.earned ? earnedBadge(kMile, kDistanceGroup) : placeholder(kMile, kDistanceGroup);
    const auto user = c.ownUser ? me() : friendUser();
    auto popUp = openPopUp(user, badge);
    EXPECT_EQ(popUp->shareButton()->isVisible(), c.shown);
    // The close button must show in every case, so hiding the share button cannot be the effect of
    // hiding all buttons.
    EXPECT_TRUE(popUp->closeButton()->isVisible());
    popUp->dismissViewControllerAnimated(false);
    settle();
    auto detail = openDetail(user, badge);
    EXPECT_EQ(detail->shareButton()->isVisible(), c.shown);
    EXPECT_EQ(detail->earnedDateLabel()->text(),
              c.earned ? QStringLiteral("Earned on 03/04/2023") : QStringLiteral("Not earned yet"));
    // An unearned badge tells how to earn it, whoever is looking. An earned one speaks to the
    // signed-in user without a name and names any other user.
    EXPECT_EQ(detail->messageLabel()->text(),
              !c.earned ? badge->earnMessage()
                        : badge->messageForUser(c.ownUser ? std::nullopt : std::optional<QString>("Robin")));
}

INSTANTIATE_TEST_SUITE_P(Cases, ShareButton,
                         ::testing::Values(ShareButtonCase{"OwnEarned", true, true, true, true},
                                           ShareButtonCase{"AnotherUsersBadge", false, true, true, false},
                                           ShareButtonCase{"NotEarned", true, false, true, false},
                                           ShareButtonCase{"NoShareSheetInstalled", true, true, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The share picture is taken in share mode: the user's name as the title,
// the message naming the user, no buttons; the screen is as before after.
TEST_F(BadgePopUp, SharePictureNamesTheUserAndHasNoButtons)
{
    signIn();
    ShareSheetProvider::setCurrent(sheet);
    const BadgePtr badge = earnedBadge(kMile, kDistanceGroup);
    auto popUp = openPopUp(me(), badge);
    QStringList seen;
    // Runs while the sheet is up, which is inside the click below; that is why the texts can be
    // compared straight after it without settling. The checks have to be made here because the
    // share mode is over once the click returns.
    sheet->whileShown = [&] {
        seen << popUp->titleLabel()->text() << popUp->earnedDetailLabel()->text() << popUp->messageLabel()->text();
        EXPECT_TRUE(popUp->closeButton()->isHidden());
        EXPECT_TRUE(popUp->shareButton()->isHidden());
    };
    popUp->shareButton()->click();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("annlee"), QStringLiteral("has earned a new badge!"),
                                 badge->messageForUser(QStringLiteral("annlee"))}));
    EXPECT_EQ(sheet->contentType, 2);
    ASSERT_FALSE(sheet->thumbnail.isNull());
    // The sheet must get the very picture the pop-up keeps as its last one, not a second
    // rendering.
    EXPECT_EQ(sheet->thumbnail, popUp->lastSharePicture());
    const qreal scale = sheet->thumbnail.width() / 320.0;
    EXPECT_EQ(sheet->thumbnail.width(), int(popUp->view()->width() * scale));
    const QRect share = popUp->shareButton()->geometry();
    // The same spot that is orange in the on-screen picture of the congratulation test, so a
    // button left in the shared picture would be found here.
    EXPECT_FALSE(isOrange(sheet->thumbnail.pixelColor(int((share.left() + 12) * scale), int(share.center().y() * scale))))
        << "no share button in the picture";

    // Share mode changed the title, the message and the buttons; each must be back, or the user
    // would return to a screen that speaks about them by name.
    EXPECT_EQ(popUp->titleLabel()->text(), QStringLiteral("Congratulations!"));
    EXPECT_EQ(popUp->messageLabel()->text(), badge->messageForUser(std::nullopt));
    EXPECT_TRUE(popUp->closeButton()->isVisible());
    EXPECT_TRUE(popUp->shareButton()->isVisible());
    EXPECT_FALSE(popUp->isForShare());
    popUp->dismissViewControllerAnimated(false);
    settle();

    // The detail's picture names the user in its message.
    auto detail = openDetail(me(), badge);
    // Replaces the earlier callback, whose checks look at the pop-up that has just been dismissed.
    sheet->whileShown = [&] {
        EXPECT_EQ(detail->messageLabel()->text(), badge->messageForUser(QStringLiteral("annlee")));
        EXPECT_TRUE(detail->closeButton()->isHidden());
        EXPECT_TRUE(detail->shareButton()->isHidden());
    };
    const QImage shot = saveShot(QStringLiteral("badges-detail.png"));
    ASSERT_EQ(badge->earnedPeopleCount(), 0) << "not counted by the service";
    // Asks whether the label would show within the screen's own view, so the answer depends on the
    // label and its parents up to there, not on the window.
    EXPECT_FALSE(detail->earnedNumberLabel()->isVisibleTo(detail->view())) << "no \"0 people earned\"";
    const qreal shotScale = shot.width() / 320.0;
    const QRect detailShare = detail->shareButton()->geometry();
    EXPECT_TRUE(isOrange(shot.pixelColor(int((detailShare.left() + 12) * shotScale),
                                         int(detailShare.center().y() * shotScale))));
    detail->shareButton()->click();
    EXPECT_EQ(detail->messageLabel()->text(), badge->messageForUser(std::nullopt));
    EXPECT_TRUE(detail->shareButton()->isVisible());
}

// The community feed: signed in, the composer (badge post type) comes up
// in a navigation controller and a post shows "Posted" on the screen;
// signed out by then, the sign-in starts instead.
TEST_F(BadgePopUp, CommunityShareOpensTheComposerOrSignsInFirst)
{
    signIn();
    ShareSheetProvider::setCurrent(sheet);
    // In these tests 1 sends the share to the community composer and 2, used further down, to the
    // photo dialog.
    sheet->platform = 1;
    auto detail = openDetail(me(), earnedBadge(kMile, kDistanceGroup));
    detail->shareButton()->click();
    settle();
    EXPECT_EQ(sheet->composerPostType, 0);
    // The composer starts with the picture the sheet showed, so the post matches what the user saw
    // when choosing.
    EXPECT_EQ(sheet->composerImage, sheet->thumbnail);
    auto *composerNavigation = qobject_cast<platform::ui::NavigationController *>(detail->presentedViewController());
    ASSERT_NE(composerNavigation, nullptr);
    EXPECT_EQ(composerNavigation->topViewController(), sheet->composer.get());
    composerNavigation->dismissViewControllerAnimated(false);
    settle();
    // Called by hand in place of a finished post. The composer is already gone, so "Posted" has to
    // appear on the detail screen beneath it.
    sheet->successBlock();
    EXPECT_EQ(detail->view()->findChildren<KovaSuccessView *>().size(), 1);
    EXPECT_EQ(signInsStarted, 0);

    // The core signs out (a refused token) while the screen shows.
    Outcomes signedOut;
    LoginManager::sharedInstance().logoutWithCompletion(signedOut.completion());
    // The sign-out reports through its completion; sharing before that could still find the user
    // signed in and open the composer.
    ASSERT_TRUE(waitUntil([&] { return !signedOut.received.isEmpty(); }));
    // The first share left 0 here. Setting -1 lets the check below tell "no composer was made"
    // from a value that is merely left over.
    sheet->composerPostType = -1;
    detail->shareButton()->click();
    settle();
    EXPECT_EQ(signInsStarted, 1) << "the sign-in starts";
    EXPECT_EQ(sheet->composerPostType, -1) << "no composer";
    EXPECT_EQ(detail->presentedViewController(), nullptr);
}

// The social network gets the picture as one photo not taken by the user:
// completed shows "Posted", failed the server alert, cancelled nothing.
TEST_F(BadgePopUp, SocialNetworkShareOutcomes)
{
    signIn();
    ShareSheetProvider::setCurrent(sheet);
    sheet->platform = 2;
    auto popUp = openPopUp(me(), earnedBadge(kMile, kDistanceGroup));
    QImage photo;
    // Starts as the opposite of what is expected, so false can only come from the dialog's handler
    // having been called.
    bool userGenerated = true;
    platform::ui::PhotoShareOutcome outcome = platform::ui::PhotoShareOutcome::Completed;
    // The handler reads outcome by reference on each call, so changing that variable before a
    // click decides how the next share ends.
    platform::ui::PhotoShareDialog::setHandlerForTesting([&](const QImage &image, bool generated) {
        photo = image;
        userGenerated = generated;
        return outcome;
    });
    popUp->shareButton()->click();
    drainEvents(); // the badge shows for one second of the manual clock
    EXPECT_EQ(photo, sheet->thumbnail);
    EXPECT_FALSE(userGenerated);
    EXPECT_EQ(popUp->view()->findChildren<KovaSuccessView *>().size(), 1);
    EXPECT_TRUE(alertTexts().isEmpty());

    // Cancelled comes before failed, so the list of alerts is still empty here and the last check
    // can demand that the server alert is the only one.
    outcome = platform::ui::PhotoShareOutcome::Cancelled;
    popUp->shareButton()->click();
    settle();
    EXPECT_TRUE(alertTexts().isEmpty());

    outcome = platform::ui::PhotoShareOutcome::Failed;
    popUp->shareButton()->click();
    settle();
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral(" / Server is not responding, please try again.")});
}

// The post-workout chain through the real pop-up: each close presents the
// next badge once its dismissal has ended, so all three show, in order,
// and the chain then closes the modal stack.
TEST_F(BadgePopUp, PostWorkoutChainShowsEveryBadge)
{
    // Replaces only the source of the badges; everything else comes from
    // BadgeCongratulationPopUps, so the chain runs with the real pop-ups and a fixed list.
    struct ThreeBadges : BadgeCongratulationPopUps
    {
        QList<std::shared_ptr<Badge>> badges;
        QList<std::shared_ptr<Badge>> getBadgesForPopUp() override { return badges; }
    };
    auto popUps = std::make_shared<ThreeBadges>();
    popUps->badges = {earnedBadge(kMile, kDistanceGroup), earnedBadge("badge-distance-5-miles", kDistanceGroup),
                      earnedBadge("badge-effort-500-calories", QStringLiteral("badge-effort"))};
    // Set before the chain starts, since showBadgesForPopUp takes its badges from the current
    // provider.
    BadgePopUpProvider::setCurrent(popUps);
    signIn();

    auto workoutScreen = std::make_shared<KovaWorkoutBasePopModalViewController>();
    // The workout screen sits in a modal navigation controller, which gives the chain a modal
    // stack to close at its end.
    auto modal = std::make_shared<platform::ui::NavigationController>(workoutScreen);
    modal->setNavigationBarHidden(true);
    present(modal);
    workoutScreen->showBadgesForPopUp();
    settle();

    QStringList shown;
    // One round more than there are badges: rounds 0 to 2 close the three pop-ups and round 3
    // finds none and stops. A badge shown twice would appear as a fourth entry, and a chain
    // without end could not hang the test.
    for (int step = 0; step < 4; ++step) {
        // Fetched anew in each round, because closing one pop-up makes the workout screen present
        // a different one.
        auto *popUp = qobject_cast<KovaBadgeCongratulationViewController *>(workoutScreen->presentedViewController());
        if (!popUp)
            break;
        shown << popUp->badge()->badgeId();
        EXPECT_EQ(popUp->user(), me());
        popUp->closeButton()->click();
        // Lets the dismissal end and the next pop-up appear; without it the next round could still
        // find the old one or none.
        settle();
    }
    // The provider is global, so it is put back before the checks and does not carry the fixed
    // list into other tests.
    BadgePopUpProvider::setCurrent(nullptr);
    EXPECT_EQ(shown, (QStringList{kMile, QStringLiteral("badge-distance-5-miles"),
                                  QStringLiteral("badge-effort-500-calories")}));
    EXPECT_EQ(navigation->presentedViewController(), nullptr) << "the chain ends by closing the modal stack";
}

// Start-up installs the screens: the registry knows them, a high-five count
// that earns a community badge pops up its congratulation for the signed-in
// user, and the workout chain asks the badge manager.
TEST_F(BadgePopUp, StartUpInstallsTheScreensAndPopUps)
{
    BadgeScreens::install();
    // Each screen is registered with its class name as both storyboard and identifier, hence the
    // same name twice.
    for (const QString &name : {QStringLiteral("KovaBadgeListViewController"),
                                QStringLiteral("KovaBadgeDetailViewController"),
                                QStringLiteral("KovaBadgeCongratulationViewController")})
        EXPECT_TRUE(platform::ui::StoryboardRegistry::shared().contains(name, name)) << name.toStdString();
    // The cast gives null for any other provider, so this shows which kind start-up installed, not
    // merely that one exists.
    EXPECT_NE(dynamic_cast<BadgeCongratulationPopUps *>(&BadgePopUpProvider::current()), nullptr);

    signIn();
    // A count of 1 reaches the first community badge, and the pop-up is presented on the
    // controller passed in, here the home screen.
    Global::popUpCommunityBadgeForCheerCount(1, home.get());
    settle();
    auto *popUp = qobject_cast<KovaBadgeCongratulationViewController *>(home->presentedViewController());
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->badge()->badgeId(), QStringLiteral("badge-community-1-high-fives"));
    EXPECT_EQ(popUp->user(), me());
    popUp->closeButton()->click();
    settle();
    EXPECT_EQ(home->presentedViewController(), nullptr);

    // Undoes the two global hooks checked here, the community congratulation and the badge
    // provider, so later tests start without them.
    Global::setCommunityBadgeCongratulation(nullptr);
    BadgePopUpProvider::setCurrent(nullptr);
}

} // namespace
} // namespace kova::test

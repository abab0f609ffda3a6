/*
 * Follows the onboarding from the welcome screen, through Skip or sign-in, to the weight question
 * that takes its place. The tests present it through the app delegate, act on its controls, call
 * settle() and then look at what the tab bar controller presents. The weight screen comes from a
 * shared storyboard registry, where the fixture puts a fake for each test and removes it
 * afterwards. Signing in is replaced by a starter that hands its completion to the test, which
 * decides when and how it ends.
 */
#include "tests/app/features/onboarding/OnboardingTestSupport.h"

#include "app/services/Global.h"
#include "app/screenkit/widgets/KovaEducationalPanelViewController.h"
#include "app/features/onboarding/OnboardNavigationController.h"
#include "app/screenkit/links/WeightQuestion.h"
#include "app/features/onboarding/WelcomeViewController.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/screenkit/shell/KovaTabPlaceholderViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/views/Button.h"
#include "tests/support/PressAtPlace.h"
#include "tests/support/Screenshot.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>

using kova::test::OnboardingTest;
using platform::ui::NavigationController;
using platform::ui::StoryboardRegistry;
using platform::ui::ViewController;

namespace {

// A stand-in for the weight editor, so the test sees which screen the
// hand-over made.
class FakeWeightQuestion : public ViewController
{
};

class WelcomeFlowTest : public OnboardingTest
{
protected:
    WelcomeFlowTest()
    {
        StoryboardRegistry::shared().registerController(WeightQuestion::kStoryboard, WeightQuestion::kIdentifier,
                                                        [] { return std::make_shared<FakeWeightQuestion>(); });
    }
    ~WelcomeFlowTest() override
    {
        // The registry outlives the fixture, so the fake must not stay behind for later tests. One
        // test has already unregistered the same pair when this runs, so a second removal has to
        // be harmless.
        StoryboardRegistry::shared().unregisterController(WeightQuestion::kStoryboard, WeightQuestion::kIdentifier);
    }

    // The welcome flow as the first launch shows it, settled on screen.
    WelcomeViewController *presentWelcome()
    {
        kovaAppDelegate::shared().presentWelcomeScreen();
        settle();
        // The casts give null when nothing or another kind of screen is presented, so the caller's
        // ASSERT_NE reports it before the pointer is used.
        auto *onboarding = qobject_cast<OnboardNavigationController *>(tabs().presentedViewController());
        return onboarding ? qobject_cast<WelcomeViewController *>(onboarding->topViewController()) : nullptr;
    }

    // The screen at the root of what the tab bar controller presents now.
    ViewController *presentedRoot()
    {
        // Gives null when nothing is presented, when it is not a navigation controller or when its
        // stack is empty. The root is taken and not the top, so a screen pushed later does not
        // change the answer.
        auto *navigation = qobject_cast<NavigationController *>(tabs().presentedViewController());
        return navigation && !navigation->viewControllers().isEmpty() ? navigation->viewControllers().first()
                                                                       : nullptr;
    }
};

TEST_F(WelcomeFlowTest, FirstLaunchPresentsTheWelcomeScreenOnceAndLogsIt)
{
    ASSERT_TRUE(UserDefaultsExtension::isAppFirstLaunch());
    WelcomeViewController *welcome = presentWelcome();
    ASSERT_NE(welcome, nullptr);
    // True before and false after: presenting the welcome screen uses up the first launch.
    EXPECT_FALSE(UserDefaultsExtension::isAppFirstLaunch());
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].first, QStringLiteral("LOGIN_WELCOME_SCREEN_LOADED"));
    EXPECT_EQ(events[0].second.value(QStringLiteral("FIRST_LOGIN")), QStringLiteral("YES"));

    // Appearing: the app's name over a see-through bar with a lime "Skip".
    EXPECT_EQ(welcome->title(), Global::appDisplayName());
    auto *navigation = welcome->navigationController();
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    // Only the background has to be fully transparent; the bar itself is shown, as the line above
    // checks.
    EXPECT_EQ(navigation->navigationBar()->standardAppearance().backgroundColor.alpha(), 0);
    const auto skip = welcome->navigationItem().rightBarButtonItem();
    ASSERT_TRUE(skip);
    EXPECT_EQ(skip->title(), QStringLiteral("Skip"));
    EXPECT_EQ(skip->tintColor(), QColor(177, 250, 0));
    EXPECT_FALSE(welcome->welcomeBkgImageView()->image().isNull());
}

TEST_F(WelcomeFlowTest, SkipThenCloseEndsTheOnboardingWithTheWeightQuestion)
{
    WelcomeViewController *welcome = presentWelcome();
    ASSERT_NE(welcome, nullptr);
    // Triggers the item itself with no pointer involved. The placeholder test further down presses
    // the real button where it shows.
    welcome->navigationItem().rightBarButtonItem()->trigger();
    settle();

    auto *navigation = welcome->navigationController();
    auto *panel = qobject_cast<KovaEducationalPanelViewController *>(navigation->topViewController());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->educationalType(), EducationalPanelTypeSignIn);
    // The panel hides the bar that the welcome screen had shown, so from here its own close button
    // is used to leave.
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_TRUE(welcome->title().isEmpty()) << "the title goes when the welcome screen is covered";

    panel->didClickCloseButton();
    settle();
    // FakeWeightQuestion declares no Q_OBJECT, which qobject_cast needs to recognise a class, so
    // the C++ cast is used.
    EXPECT_NE(dynamic_cast<FakeWeightQuestion *>(presentedRoot()), nullptr)
        << "the weight question comes up over the tab bar controller";
}

// Without a registered weight editor, Skip and the panel's close, clicked
// where they show, end on the placeholder: the question's title alone on
// the trainer's background, with nothing over it.
TEST_F(WelcomeFlowTest, WithoutARegisteredWeightEditorAPlaceholderAsksTheQuestion)
{
    StoryboardRegistry::shared().unregisterController(WeightQuestion::kStoryboard, WeightQuestion::kIdentifier);
    WelcomeViewController *welcome = presentWelcome();
    ASSERT_NE(welcome, nullptr);
    ASSERT_TRUE(kova::test::pressAtItsPlace(welcome->navigationController()->navigationBar()->rightButton()));
    settle();
    auto *panel =
        qobject_cast<KovaEducationalPanelViewController *>(welcome->navigationController()->topViewController());
    ASSERT_NE(panel, nullptr) << "Skip did not open the sign-in panel";
    ASSERT_TRUE(kova::test::pressAtItsPlace(panel->dismissButton()));
    settle();

    auto *placeholder = qobject_cast<KovaTabPlaceholderViewController *>(presentedRoot());
    ASSERT_NE(placeholder, nullptr);
    QLabel *title = placeholder->titleLabel();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Weight"));
    EXPECT_TRUE(title->isVisible());
    QWidget &window = shell().window();
    // childAt() takes window coordinates and returns the widget found at that point, so the centre
    // is mapped first. Getting the label itself back shows that no other widget covers it there.
    const QPoint centre = title->mapTo(&window, title->rect().center());
    EXPECT_EQ(window.childAt(centre), title)
        << "at the title's place the window shows " << qPrintable(kova::test::describeWidget(window.childAt(centre)));
    kova::test::saveScreenshot(window,
                               QStringLiteral(KOVA_ONBOARDING_SCREENSHOT_DIR "/weight-question-placeholder.png"));
}

// One way a sign-in can go: whether a login date was saved before, whether the completion gets an
// error, and what the log must then say.
struct SignInCase
{
    const char *name;
    bool signedInBefore;
    bool fails;
    // Follows signedInBefore and not the outcome. The event is logged when the sign-in starts, so
    // the failing first sign-in expects YES just like the successful one.
    const char *firstLogin;
};

class WelcomeSignInTest : public WelcomeFlowTest, public ::testing::WithParamInterface<SignInCase>
{
};

TEST_P(WelcomeSignInTest, ASuccessfulSignInEndsTheOnboardingAFailedOneLeavesItUp)
{
    const SignInCase &c = GetParam();
    // The date has to be saved before the button is clicked, because the event logged by that
    // click already reports whether this is a first login.
    if (c.signedInBefore)
        UserDefaultsExtension::saveLastLoginDate(QDateTime::fromSecsSinceEpoch(1'600'000'000));
    WelcomeViewController *welcome = presentWelcome();
    ASSERT_NE(welcome, nullptr);
    // Drops what presenting the welcome screen logged, so that events[0] below is the event of the
    // click.
    events.clear();

    LoginManager::Completion pending;
    // Keeps the completion and signs nobody in. It is stored by reference in pending, which
    // therefore has to live until the starter has run.
    welcome->setSignInStarter([&pending](LoginManager::Completion completion) { pending = std::move(completion); });
    welcome->signInButton()->click();
    ASSERT_TRUE(pending) << "the sign-in started";
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0].first, QStringLiteral("LOGIN_SIGNIN_SCREEN_LOADED"));
    EXPECT_EQ(events[0].second.value(QStringLiteral("FIRST_LOGIN")), QString::fromLatin1(c.firstLogin));

    // The completion takes an optional error: a value means the sign-in failed, nullopt means it
    // succeeded.
    if (c.fails)
        pending(platform::Error::make(QStringLiteral("LoginManager"), 1, QStringLiteral("cancelled")));
    else
        pending(std::nullopt);
    settle();

    if (c.fails) {
        EXPECT_EQ(presentedRoot(), welcome) << "the welcome screen stays up";
    } else {
        EXPECT_NE(dynamic_cast<FakeWeightQuestion *>(presentedRoot()), nullptr)
            << "the onboarding has gone and the weight question followed";
    }
}

// The last argument makes each case's name the end of its test name, so names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, WelcomeSignInTest,
                         ::testing::Values(SignInCase{"FirstSignInSucceeds", false, false, "YES"},
                                           SignInCase{"SignInAgainSucceeds", true, false, "NO"},
                                           SignInCase{"SignInFails", false, true, "YES"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(WelcomeFlowTest, ASignInEndingAfterTheScreenHasGoneDoesNothing)
{
    LoginManager::Completion pending;
    {
        auto welcome = std::make_shared<WelcomeViewController>();
        welcome->setSignInStarter([&pending](LoginManager::Completion completion) { pending = std::move(completion); });
        welcome->signInButtonAction();
    }
    // The block has dropped the test's only reference to the screen but kept the completion.
    // Calling it now stands for a sign-in that ends late, and it must not present anything.
    ASSERT_TRUE(pending);
    pending(std::nullopt);
    settle();
    EXPECT_EQ(tabs().presentedViewController(), nullptr);
}

} // namespace

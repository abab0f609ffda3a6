/*
 * Drives a sign-in from the app's own start-up code through a scripted web page to a loaded user.
 * The fixture writes the settings, points the sign-on and API hosts at one local service, sets up
 * the sign-on core and then hands the test window's root controller to the app delegate. One test
 * starts at LoginManager and checks the completion, the token and what is left on disk. The other
 * starts at the welcome screen, taps its button and adds a one-time code. LoginManager and the app
 * delegate are shared instances that outlive a test, so set-up configures them and tear-down
 * detaches them again.
 */
#include "tests/MovaraTolvernMFA/SignInTestSupport.h"

#include "app/base/AppSettings.h"
#include "app/services/account/LoginManager.h"
#include "app/services/account/SignOnStartup.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/services/network/AppNetworkSetup.h"
#include "app/services/network/AuthorizationProvider.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/views/Button.h"

namespace kova::test {
namespace {

// LoginManager starts a workout sync after a sign-in. This helper does nothing, so no upload
// reaches the service and the requests seen there belong to the sign-in.
class NoSync : public WorkoutSynchronizer
{
public:
    void synchWorkoutsToServer() override {}
};

// The program's own set-up: the sign-on core configured by SignOnStartup
// from the settings (client id, redirect URI, and the override keys that
// put the sign-on origins on the stand-in), LoginManager in front of it.
class AppSignInTest : public WebSignInTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because the lines below already use its service and root.
        WebSignInTest::SetUp();
        AppSettings::reload();
        AppSettings::setValue(kSignInClientId, AppSettings::kSignOnClientId);
        AppSettings::setValue(kRedirectURI, AppSettings::kSignOnRedirectURI);
        // Both sign-on origins and the API host lead to the same local service. The values must be
        // in the settings before SignOnStartup::setUp() further down, which configures the core
        // from them.
        AppSettings::setValue(service.baseUrl(), SignOnStartup::kTolvernBaseUrlKey);
        AppSettings::setValue(service.baseUrl(), SignOnStartup::kMobileBaseUrlKey);
        AppSettings::setValue(QStringLiteral("127.0.0.1:%1").arg(service.port()), AppSettings::kMobileApiHost);
        AppNetworkSetup::setupNetworkSetting();
        AuthorizationProvider::setCurrent(LoginManager::sharedPointer());
        // The core keeps state across tests, so it is reset before it is set up, and the keychain
        // work this starts is waited for before a test signs in.
        movaratolvern::MovaraTolvern::resetForTesting();
        SignOnStartup::setUp();
        movaratolvern::MovaraTolvern::waitForKeychainForTesting();
        LoginManager::sharedInstance().setSyncWorkoutHelper(std::make_shared<NoSync>());
        kovaAppDelegate::shared().setTabBarController(root);
        // The answer reports success but has an empty results map, which is enough for the user
        // load to succeed without a record.
        service.enqueue(QStringLiteral("POST"), kAppUserPath,
                        ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), true},
                                                         {QStringLiteral("results"), QVariantMap{}}}));
        // Requests made during set-up are forgotten, so the counts in a test start at zero.
        service.clearRequests();
    }

    static inline const QString kAppUserPath = QStringLiteral("/fitness/getLoggedInUser");
    void TearDown() override
    {
        // The shared delegate lets go of the root controller, and the shared manager signs out,
        // before the base tear-down runs.
        kovaAppDelegate::shared().setTabBarController({});
        LoginManager::sharedInstance().logoutWithCompletion({});
        AppSettings::reload();
        WebSignInTest::TearDown();
    }

    // The user record the app loads after a sign-in, sent with the new
    // token.
    int userRequests() const
    {
        // Counts requests that match on both path and token: the comparison adds 1 when both hold
        // and 0 otherwise. A user request sent without a bearer header is therefore not counted.
        int count = 0;
        for (const RecordedRequest &request : service.requests())
            count += request.path == kAppUserPath && request.header(QStringLiteral("Authorization")).startsWith(QStringLiteral("Bearer "));
        return count;
    }
    // Looks through the window's buttons for a visible one with this title and returns null when
    // there is none, so callers can poll it until the screen has been built.
    platform::ui::Button *buttonTitled(const QString &title)
    {
        for (platform::ui::Button *button : window.findChildren<platform::ui::Button *>()) {
            if (button->isVisible() && button->titleForState(platform::ui::ControlStateNormal) == title)
                return button;
        }
        return nullptr;
    }
};

TEST_F(AppSignInTest, LoginManagerSignsInLoadsTheUserAndKeepsNothingElse)
{
    std::optional<platform::Error> result;
    // A counter and not a flag, so that a completion called twice shows up in the check after the
    // events are drained.
    int completions = 0;
    LoginManager::sharedInstance().loginWithCompletion([&](const std::optional<platform::Error> &error) {
        ++completions;
        result = error;
    });
    ASSERT_TRUE(waitForSignInPage());
    EXPECT_EQ(authorizeRequests().first().queryValue(QStringLiteral("client_id")), kSignInClientId);
    fillSignInForm(kUser, kPassword);
    ASSERT_TRUE(QTest::qWaitFor([&] { return completions > 0; }, kPageWaitMs));
    EXPECT_FALSE(result);
    EXPECT_TRUE(LoginManager::sharedInstance().isLoggedIn());
    ASSERT_TRUE(cachedTokenJson());
    EXPECT_EQ(tokenPosts(), 1);
    EXPECT_GE(userRequests(), 1);
    ASSERT_TRUE(waitForDismissal());
    // Events still queued run here. A second completion would raise the count above 1 in the next
    // check.
    drainEvents();
    EXPECT_EQ(completions, 1);
    // Neither the password, the code nor the tokens sit in any file of the
    // install, the security log or a log line (checked again at tear-down).
    expectNoFileHolds(secrets());
}

TEST_F(AppSignInTest, WelcomeFlowSignInTapSignsInAndBothScreensGo)
{
    // The welcome flow depends on the first-launch flag, so the test stops here if the install is
    // not fresh. The flag is already cleared once the flow is on screen, before anyone signs in.
    ASSERT_TRUE(UserDefaultsExtension::isAppFirstLaunch());
    kovaAppDelegate::shared().applicationDidBecomeActive();
    ASSERT_TRUE(QTest::qWaitFor([this] { return buttonTitled(QStringLiteral("Sign In")) != nullptr; }, kPageWaitMs));
    EXPECT_FALSE(UserDefaultsExtension::isAppFirstLaunch());
    // The button can be found while the screen is still being presented, so the tap waits until
    // the controller has fully appeared.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            auto *welcome = root->presentedViewController();
            return welcome && welcome->appearanceState() == platform::ui::AppearanceState::Appeared;
        },
        kPageWaitMs));
    tapThroughWindow(buttonTitled(QStringLiteral("Sign In")));
    ASSERT_TRUE(waitForSignInPage());
    // This user is asked for a one-time code after the password, so the page shows a second form
    // before a token is issued.
    fillSignInForm(kSecondFactorUser, kPassword);
    ASSERT_TRUE(waitForElement(QStringLiteral("otp")));
    run(QStringLiteral("document.getElementById('otp').value = '%1'; document.getElementById('verify').click()")
            .arg(kOneTimeCode));
    ASSERT_TRUE(QTest::qWaitFor([] { return LoginManager::sharedInstance().isLoggedIn(); }, kPageWaitMs));
    // The sign-in screen and the welcome flow leave the window (the weight
    // question follows the welcome flow).
    auto welcomeShown = [this] {
        // The cast tells the welcome flow from whatever else the root presents. The weight
        // question that follows it counts as gone, where a plain null check would keep waiting.
        return dynamic_cast<OnboardNavigationController *>(root->presentedViewController()) != nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !welcomeShown() && !movaratolvern::MTMFAManager::shared().authViewController(); },
                                kPageWaitMs));
    EXPECT_EQ(tokenPosts(), 1);
    EXPECT_GE(userRequests(), 1);

    // The welcome flow is offered once.
    LoginManager::sharedInstance().logoutWithCompletion({});
    // A second activation after signing out must not bring the flow back, because the first-launch
    // flag stays cleared.
    kovaAppDelegate::shared().applicationDidBecomeActive();
    drainEvents();
    EXPECT_FALSE(welcomeShown());
}

} // namespace
} // namespace kova::test

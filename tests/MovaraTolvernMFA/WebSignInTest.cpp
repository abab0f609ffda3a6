/*
 * Checks the web sign-in as a user meets it: filling in the form, cancelling, following links, and
 * callbacks or token answers that must not lead to a login. Most tests start a sign-in, wait for
 * the page, act on it through scripts or real clicks, and then compare the recorded outcome with
 * the requests the local service received. Two parameterized suites feed in bad callbacks and bad
 * token answers. A last fixture swaps in the client that uses a separate window. Where something
 * must happen once, events are drained before counting so that a late repeat would show.
 */
#include "tests/MovaraTolvernMFA/SignInTestSupport.h"

#include "platform/keychain/Keychain.h"
#include "tests/platform/keychain/KeyringStandIn.h"
#include "tests/support/ColorNear.h"

#include <QUrlQuery>

namespace kova::test {
namespace {

// One matching pixel is enough. `right()` and `bottom()` are inclusive, so QRect(16, 530, 44, 30)
// covers x 16 to 59 and y 530 to 559.
bool inkIn(const QImage &shot, const QRect &area, const QColor &color, int tolerance)
{
    for (int x = area.left(); x <= area.right(); ++x)
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (colorNear(shot.pixelColor(x, y), color, tolerance))
                return true;
    return false;
}

// The screen's own parts in the shot: the opaque bar with Cancel in the
// system blue, the white toolbar with the page-back glyph blue once there
// is a page to go back to and the page-forward glyph grey, and the page's
// own text between them.
void expectSignInScreenDrawn(const QImage &shot, bool canGoBack)
{
    // The points below are absolute pixels, so a shot of another size, for instance from a scaled
    // display, stops the check here. The assertion leaves this function only; the calling test
    // goes on.
    ASSERT_EQ(shot.size(), QSize(320, 568));
    EXPECT_TRUE(colorNear(shot.pixelColor(160, 5), QColor(247, 247, 247), 6)) << "navigation bar";
    // Looks for blue anywhere in x 8 to 59 and y 12 to 31, and both loops stop at the first hit.
    // The wide tolerance suits thin text, whose pixels blend with the bar behind it.
    bool cancelInk = false;
    for (int x = 8; x < 60 && !cancelInk; ++x)
        for (int y = 12; y < 32 && !cancelInk; ++y)
            cancelInk = colorNear(shot.pixelColor(x, y), QColor(0, 122, 255), 60);
    EXPECT_TRUE(cancelInk) << "the Cancel item";
    EXPECT_TRUE(colorNear(shot.pixelColor(300, 560), Qt::white, 6)) << "toolbar";
    const QColor grey(0xC7, 0xC7, 0xCC);
    const QRect back(16, 530, 44, 30);
    const QRect forward(76, 530, 44, 30);
    // The glyph's colour shows its enabled state: blue once there is history, grey on the first
    // page. Forward is expected grey in both cases.
    EXPECT_TRUE(inkIn(shot, back, canGoBack ? QColor(0, 122, 255) : grey, 40)) << "the page-back glyph";
    EXPECT_TRUE(inkIn(shot, forward, grey, 20)) << "the disabled page-forward glyph";
    EXPECT_TRUE(inkIn(shot, QRect(16, 60, 280, 60), Qt::black, 40)) << "the page's heading";
}

// Covers the full path with a second factor: request parameters, the drawing of both pages, the
// code exchange and the dismissal.
TEST_F(WebSignInTest, SignsInWithSecondFactorAndExchangesTheCodeOnce)
{
    signIn();
    ASSERT_TRUE(waitForSignInPage());
    // Over the top screen, in its navigation controller.
    EXPECT_EQ(root->presentedViewController(), movaratolvern::MTMFAManager::shared().authViewController().get());

    const QList<RecordedRequest> authorize = authorizeRequests();
    ASSERT_EQ(authorize.size(), 1);
    QStringList names;
    for (const auto &[name, value] : authorize.first().query)
        names.append(name);
    // Comparing lists fixes the order of the parameters as well as their names, so adding or
    // moving one in the request fails here.
    EXPECT_EQ(names, (QStringList{"client_id", "redirect_uri", "response_mode", "response_type", "scope",
                                  "invokeV4Cookie", "needReCOPPA", "needAccountCountry", "locale", "prompt",
                                  "expireRememberMe", "expireUserSession", "state"}));

    expectSignInScreenDrawn(screenshot(QStringLiteral("page")), false);
    fillSignInForm(kSecondFactorUser, kPassword);
    ASSERT_TRUE(waitForElement(QStringLiteral("otp")));
    // Submitting the password loaded a second page, so there is now one to go back to and the back
    // glyph must be blue.
    expectSignInScreenDrawn(screenshot(QStringLiteral("second-factor-page")), true);
    run(QStringLiteral("document.getElementById('otp').value = '%1'; document.getElementById('verify').click()")
            .arg(kOneTimeCode));
    ASSERT_TRUE(waitForOutcome());
    EXPECT_FALSE(outcome.error) << outcome.error->description.toStdString();
    EXPECT_TRUE(movaratolvern::MovaraTolvern::isLoggedIn());
    ASSERT_TRUE(cachedTokenJson());

    ASSERT_EQ(tokenPosts(), 1);
    for (const RecordedRequest &request : service.requests()) {
        if (request.path != SignOnEndpoints::kTokensPath)
            continue;
        EXPECT_EQ(request.header(QStringLiteral("Content-Type")), QStringLiteral("application/json"));
        const QVariantMap body = platform::Json::parse(request.body).value_or(QVariant()).toMap();
        // `QVariantMap` keeps its keys sorted, so this holds whatever order the body was written
        // in, and an extra field fails it.
        EXPECT_EQ(QStringList(body.keys()), (QStringList{"authCode", "clientId"}));
        EXPECT_EQ(body.value(QStringLiteral("clientId")), kSignInClientId);
        // With `EXPECT_TRUE` a mismatch does not print the code. `value(0)` gives empty text
        // instead of failing when no code was issued.
        EXPECT_TRUE(body.value(QStringLiteral("authCode")).toString() == pages.codesIssued().value(0));
    }
    // The engine's abort of the caught callback shows no error.
    auto *signInScreen = screen();
    // The screen may already be dismissed by the time the outcome is seen, so its error view is
    // checked only while it is still there.
    if (signInScreen) {
        EXPECT_FALSE(signInScreen->errorView()->isVisible());
    }
    ASSERT_TRUE(waitForDismissal());
    drainEvents();
    EXPECT_EQ(outcome.calls, 1);
}

// A sign-in stores its token once: the keychain of a fresh install is
// changed by one write and nothing else.
TEST_F(WebSignInTest, SignInStoresTheTokenWithOneKeychainWrite)
{
    const auto keyring = std::make_shared<Keyring>();
    // Replaces the file store chosen in `SetUp` and has to come before `signIn()`, so that the
    // counters below include the whole sign-in.
    platform::Keychain::useStoresForTests(keyringStores(keyring, keychainDir.path()));

    signIn();
    ASSERT_TRUE(waitForSignInPage());
    fillSignInForm(kUser, kPassword);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_FALSE(outcome.error) << outcome.error->description.toStdString();
    ASSERT_TRUE(waitForDismissal());
    drainEvents();

    EXPECT_EQ(movaratolvern::MovaraTolvern::userName(), kUser);
    EXPECT_EQ(QStringList(keyring->items.keys()), QStringList{movaratolvern::MTKeyChain::kTokenKey});
    // The counts tell a single write from a remove followed by a write, which would leave the same
    // item behind.
    EXPECT_EQ(keyring->itemWrites, 1);
    EXPECT_EQ(keyring->itemRemovals, 0);
}

TEST_F(WebSignInTest, CancelTapEndsWithLoginCanceledAndDismisses)
{
    signIn();
    ASSERT_TRUE(waitForSignInPage());
    // A `QPointer` turns null when its object is destroyed. It is taken while the screen is up,
    // because `screen()` no longer leads to the view after dismissal.
    QPointer<platform::web::WebView> webView = screen()->webView();
    tapThroughWindow(navigationButton(QStringLiteral("Cancel")));
    ASSERT_TRUE(waitForOutcome());
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, QStringLiteral("MovaraTolvern"));
    EXPECT_EQ(outcome.error->code, 10009);
    ASSERT_TRUE(waitForDismissal());
    EXPECT_EQ(tokenPosts(), 0);
    EXPECT_FALSE(movaratolvern::MovaraTolvern::isLoggedIn());
    // Off screen, the screen and its page's profile are let go.
    const auto adapter = std::dynamic_pointer_cast<movaramfa::MovaraWebViewAuthentication>(
        movaratolvern::MTMFAManager::shared().mfaManager()->webAuthentication());
    ASSERT_TRUE(adapter);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !adapter->viewController(); }, kPageWaitMs));
    drainEvents();
    EXPECT_TRUE(webView.isNull()) << "the web view (and its off-the-record profile) is gone";
}

struct BadCallbackCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and, by GoogleTest's
    // rules, no spaces or punctuation.
    const char *name;
    // %1: the expected state; %2: a code the service would take.
    QString callback;
    int expectedCode; // the sign-in's error when the callback is caught; 0: not caught
};

class BadCallbacks : public WebSignInTest, public testing::WithParamInterface<BadCallbackCase>
{
};

TEST_P(BadCallbacks, SendNoTokenRequest)
{
    signIn();
    ASSERT_TRUE(waitForSignInPage());
    // The code comes straight from the endpoints and would be accepted, so a missing token request
    // is due to the callback and not to a bad code.
    const QString code = endpoints.issueCode();
    // Both placeholders are filled in one pass. In the WrongState case an expected state of "abc"
    // becomes "xabc", which no longer matches.
    const QString callback = GetParam().callback.arg(expectedState(), code);
    run(QStringLiteral("location.href = '%1'").arg(callback));
    if (GetParam().expectedCode) {
        ASSERT_TRUE(waitForOutcome());
    } else {
        // Not the callback: refused and ignored; the page stays for the user.
        ASSERT_TRUE(waitForElement(QStringLiteral("username")));
        drainEvents();
        // An ignored redirect must leave the sign-in open. Cancel then ends it, which is why these
        // cases expect 10009 below, the code of a cancelled sign-in.
        EXPECT_EQ(outcome.calls, 0);
        tapThroughWindow(navigationButton(QStringLiteral("Cancel")));
        ASSERT_TRUE(waitForOutcome());
    }
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, GetParam().expectedCode ? GetParam().expectedCode : 10009);
    ASSERT_TRUE(waitForDismissal());
    EXPECT_EQ(tokenPosts(), 0);
    EXPECT_FALSE(cachedTokenJson());
}

// The first three addresses are the callback itself with bad contents and end in 1001. The others
// differ in scheme, host or path and are not taken as the callback, even with a correct state and
// code. MissingState and ErrorRedirect carry the spare value under the names `s` and `c`, so that
// both arguments have a placeholder.
INSTANTIATE_TEST_SUITE_P(
    Redirects, BadCallbacks,
    testing::Values(
        BadCallbackCase{"WrongState", QStringLiteral("kova-test://signon/callback#state=x%1&code=%2"), 1001},
        BadCallbackCase{"MissingState", QStringLiteral("kova-test://signon/callback#code=%2&s=%1"), 1001},
        BadCallbackCase{"ErrorRedirect", QStringLiteral("kova-test://signon/callback#error=access_denied&state=%1&c=%2"), 1001},
        BadCallbackCase{"LongerScheme", QStringLiteral("kova-testx://signon/callback#state=%1&code=%2"), 0},
        BadCallbackCase{"OtherHost", QStringLiteral("kova-test://elsewhere/callback#state=%1&code=%2"), 0},
        BadCallbackCase{"OtherPath", QStringLiteral("kova-test://signon/other#state=%1&code=%2"), 0}),
    [](const testing::TestParamInfo<BadCallbackCase> &info) { return std::string(info.param.name); });

TEST_F(WebSignInTest, ReplayedCallbackIsExchangedOnce)
{
    signIn();
    ASSERT_TRUE(waitForSignInPage());
    const QString callback =
        QStringLiteral("kova-test://signon/callback#state=%1&code=%2").arg(expectedState(), endpoints.issueCode());
    // The timer queues the second navigation behind the running script, so the same callback is
    // requested twice in quick succession. `arg` fills both occurrences of `%1`.
    run(QStringLiteral("location.assign('%1'); setTimeout(function () { location.assign('%1'); }, 0)").arg(callback));
    ASSERT_TRUE(waitForOutcome());
    EXPECT_FALSE(outcome.error);
    ASSERT_TRUE(waitForDismissal());
    drainEvents();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(tokenPosts(), 1);
}

struct TokenAnswerCase
{
    const char *name;
    ScriptedAnswer answer;
    QString domain;
    int code;
};

class TokenAnswerOutcomes : public WebSignInTest, public testing::WithParamInterface<TokenAnswerCase>
{
};

TEST_P(TokenAnswerOutcomes, FailTheSignInAndCacheNothing)
{
    // Queued before the sign-in starts, so it is waiting when the token request arrives. The page
    // and the code are still served normally, and only the exchange goes wrong.
    service.enqueue(QStringLiteral("POST"), SignOnEndpoints::kTokensPath, GetParam().answer);
    signIn();
    ASSERT_TRUE(waitForSignInPage());
    fillSignInForm(kUser, kPassword);
    ASSERT_TRUE(waitForOutcome());
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, GetParam().domain);
    EXPECT_EQ(outcome.error->code, GetParam().code);
    EXPECT_FALSE(cachedTokenJson());
    EXPECT_FALSE(movaratolvern::MovaraTolvern::isLoggedIn());
    ASSERT_TRUE(waitForDismissal());
}

// A refusal with a JSON body ends the same way as an HTML error page, in parserError 2. An array
// is valid JSON but not an object with token fields, and gives MovaraMFA 1002 instead.
INSTANTIATE_TEST_SUITE_P(
    Answers, TokenAnswerOutcomes,
    testing::Values(
        TokenAnswerCase{"JsonRefusal", ScriptedAnswer::json(QVariantMap{{QStringLiteral("error"), QStringLiteral("invalid_grant")}}, 400),
                        QStringLiteral("parserError"), 2},
        TokenAnswerCase{"HtmlPage", ScriptedAnswer::text("<html>down</html>", 503, QStringLiteral("text/html")),
                        QStringLiteral("parserError"), 2},
        TokenAnswerCase{"JsonArray", ScriptedAnswer::json(QVariantList{}), QStringLiteral("MovaraMFA"), 1002}),
    [](const testing::TestParamInfo<TokenAnswerCase> &info) { return std::string(info.param.name); });

TEST_F(WebSignInTest, WrongPasswordShowsTheFormAgain)
{
    signIn();
    ASSERT_TRUE(waitForSignInPage());
    fillSignInForm(kUser, QStringLiteral("not-it"));
    ASSERT_TRUE(waitForElement(QStringLiteral("wrong")));
    // A wrong password is settled between the page and the service; the sign-in stays open and the
    // form can be filled in again. The single token request at the end shows that the failed try
    // led to no exchange.
    EXPECT_EQ(outcome.calls, 0);
    fillSignInForm(kUser, kPassword);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(tokenPosts(), 1);
}

TEST_F(WebSignInTest, LinksElsewhereOpenOutsideAndBlankTargetsStayInTheView)
{
    signIn();
    ASSERT_TRUE(waitForSignInPage());
    // Needs a real click, since the page treats a link followed by a script differently.
    clickElementThroughWindow(QStringLiteral("other"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !opened.isEmpty(); }, kPageWaitMs));
    EXPECT_EQ(opened.first().host(), QStringLiteral("localhost"));
    EXPECT_TRUE(waitForElement(QStringLiteral("username"))) << "the page stays";

    // The refused link leaves the page where it is, so the next link can be clicked at once. Had
    // it opened outside, `opened` would hold two entries.
    clickElementThroughWindow(QStringLiteral("plain"));
    clickElementThroughWindow(QStringLiteral("blank"));
    ASSERT_TRUE(waitForElement(QStringLiteral("help")));
    EXPECT_EQ(opened.size(), 1) << "the plain-http link is refused";
    EXPECT_EQ(screen()->webView()->url().path(), SignOnPages::kHelpPath);

    // Back and forward follow the history, tapped through the window.
    ASSERT_TRUE(QTest::qWaitFor([] { return screen()->goBackItem()->isEnabled(); }, kPageWaitMs));
    EXPECT_FALSE(screen()->goForwardItem()->isEnabled());
    tapThroughWindow(screen()->toolBar()->buttonForItem(screen()->goBackItem().get()));
    ASSERT_TRUE(waitForElement(QStringLiteral("username")));
    // Forward becomes available only after going back, which shows that the earlier tap moved
    // through the history and did not load the page anew.
    ASSERT_TRUE(QTest::qWaitFor([] { return screen()->goForwardItem()->isEnabled(); }, kPageWaitMs));
    tapThroughWindow(navigationButton(QStringLiteral("Cancel")));
    ASSERT_TRUE(waitForOutcome());
}

TEST_F(WebSignInTest, NextSignInSendsNoOldCookie)
{
    signIn();
    ASSERT_TRUE(waitForSignInPage());
    // The failed try makes the page send a second request in the same view, which is what carries
    // the session cookie back to the service.
    fillSignInForm(kUser, QStringLiteral("not-it"));
    ASSERT_TRUE(waitForElement(QStringLiteral("wrong")));
    ASSERT_FALSE(pages.cookiesReceived().isEmpty()) << "the session cookie went back within the sign-in";
    tapThroughWindow(navigationButton(QStringLiteral("Cancel")));
    ASSERT_TRUE(waitForOutcome());
    ASSERT_TRUE(waitForDismissal());

    // Without this reset the count would still be 1, and the later `waitForOutcome()` would return
    // at once on the first sign-in's result.
    outcome = {};
    const int cookiesBefore = pages.cookiesReceived().size();
    signIn();
    ASSERT_TRUE(waitForSignInPage());
    EXPECT_EQ(pages.cookiesReceived().size(), cookiesBefore);
    EXPECT_TRUE(authorizeRequests().last().header(QStringLiteral("Cookie")).isEmpty());
    tapThroughWindow(navigationButton(QStringLiteral("Cancel")));
    ASSERT_TRUE(waitForOutcome());
}

TEST_F(WebSignInTest, SecondSignInWhileTheScreenIsUpIsCanceled)
{
    signIn();
    ASSERT_TRUE(waitForSignInPage());
    // Kept apart from `outcome`, so the refused second sign-in and the first one, still running,
    // can be told from each other.
    std::optional<platform::Error> second;
    movaratolvern::MovaraTolvern::signIn([&](const std::optional<platform::Error> &error) { second = error; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return second.has_value(); }, kPageWaitMs));
    EXPECT_EQ(second->code, 10009);
    EXPECT_TRUE(screen()) << "the first sign-in's screen stays";
    fillSignInForm(kUser, kPassword);
    ASSERT_TRUE(waitForOutcome());
    EXPECT_FALSE(outcome.error);
}

} // namespace
} // namespace kova::test

namespace kova::test {
namespace {

// The client the app does not use: the same screen in a window of its own.
class WindowSignInTest : public WebSignInTest
{
protected:
    void SetUp() override
    {
        // The base class sets the facade up with the web-view client, so it is reset and set up
        // again here with the other factory. The rest of the base set-up, such as keychain,
        // service and root window, stays in use.
        WebSignInTest::SetUp();
        movaratolvern::MovaraTolvern::resetForTesting();
        movaratolvern::MovaraTolvern::setupWithConfigure(std::make_shared<LocalSignOnConfigure>(service.baseUrl()),
                                                         std::make_shared<movaratolvern::MTBrowserSignInClientFactory>());
        movaratolvern::MovaraTolvern::waitForKeychainForTesting();
    }
    static platform::ui::Window *signInWindow()
    {
        // Null while there is no manager, no session of this kind or no window yet, so tests can
        // poll it from the start of a sign-in.
        const auto manager = movaratolvern::MTMFAManager::shared().mfaManager();
        const auto session = manager ? std::dynamic_pointer_cast<movaramfa::MovaraWindowWebAuthentication>(
                                           manager->webAuthentication())
                                     : nullptr;
        return session ? session->window() : nullptr;
    }
};

TEST_F(WindowSignInTest, ClosingTheWindowCancels)
{
    signIn();
    ASSERT_TRUE(QTest::qWaitFor([] { return signInWindow() && signInWindow()->isVisible(); }, kPageWaitMs));
    EXPECT_EQ(root->presentedViewController(), nullptr) << "nothing is presented over the app";
    // Waits for the page request, so the window is closed in the middle of a sign-in and not
    // before it has begun.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !authorizeRequests().isEmpty(); }, kPageWaitMs));
    signInWindow()->close();
    ASSERT_TRUE(waitForOutcome());
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->code, 10009);
    EXPECT_EQ(tokenPosts(), 0);
}

} // namespace
} // namespace kova::test

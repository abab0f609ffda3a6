/*
 * Runs the whole sign-in screen in a real window, with a web view that loads pages from a local
 * service. The fixture's present() builds the chain from configuration to manager, navigation
 * controller, adapter and screen, and the tests then look at the widgets or drive the load. Some
 * tests call the screen's navigation delegate directly to play the engine; others let real loads
 * succeed, fail or hang. Tests about progress and time-outs put in a manual clock before
 * present(), so that time passes only when they say so. Several tests save pictures for a person
 * to look at.
 */
#include "MovaraMFA/MovaraMFAError.h"
#include "MovaraMFA/MovaraMFAManager.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ExternalUrlOpener.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"
#include "tests/platform/network/NetworkTestSupport.h"
#include "tests/service/LocalService.h"
#include "tests/support/ColorNear.h"
#include "tests/support/PressAtPlace.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace movaramfa;

namespace {

// An upper limit only: the waits end as soon as their condition holds, so a generous value costs
// time only when a test fails.
constexpr int kScreenWaitMs = 60000;

// The sign-in screen as the manager makes it, presented in a window.
class SignInScreenTest : public testing::Test
{
protected:
    // Needs the service built already, which the order of the members below ensures.
    SignInScreenTest() : trust(service) {}

    // Has to be called before a test uses navigation, adapter or screen, which are null until
    // then. Changes to the layout belong before the call, as the screen is built from it here.
    void present(const MovaraWebAuthenticationViewLayoutPtr &layout = std::make_shared<MovaraWebAuthenticationViewLayout>())
    {
        // No token address and no data provider: these tests stop at the screen and do not
        // exchange a code.
        auto configure = std::make_shared<MovaraMFAConfigure>(pageUrl(), QUrl(service.baseUrl() + QStringLiteral("/logout")),
                                                              QStringLiteral("kova-test"), std::nullopt, nullptr);
        manager = std::make_shared<MovaraMFAManager>(configure);
        // Returns the navigation controller and, as a side effect, sets the manager's session,
        // which the next line reads back.
        navigation = manager->useWebViewAuthenticate(layout, nullptr);
        adapter = std::dynamic_pointer_cast<MovaraWebViewAuthentication>(manager->webAuthentication());
        root = std::make_shared<platform::ui::ViewController>();
        window.resize(320, 568);
        window.setRootViewController(root);
        window.makeKeyAndVisible();
        root->presentViewController(navigation, false);
        screen = adapter->viewController();
        // The result is dropped on purpose: the call makes sure the view is there before a test
        // reaches for its parts.
        screen->view();
    }
    QUrl pageUrl() const { return QUrl(service.baseUrl() + QStringLiteral("/page")); }
    void servePage()
    {
        // Queues one answer, so a test that loads the page twice calls this twice.
        service.enqueue(QStringLiteral("GET"), QStringLiteral("/page"),
                        kova::test::ScriptedAnswer::text("<html><body style='background:#fff'><h1>Sign in</h1></body></html>",
                                                         200, QStringLiteral("text/html")));
    }
    // Gives access to the screen through the interface the web view reports to, so a test can send
    // it events without a page.
    platform::web::WebViewNavigationDelegate &delegate() { return *screen; }
    // Being visible is not enough: an error view without a parent is not part of the screen, so
    // both are asked for.
    bool errorShown() const { return screen->errorView()->isVisible() && screen->errorView()->parentWidget(); }

    // The order matters: members are destroyed from the last to the first, so the screen and its
    // controllers let go before the window, and the window before the service its pages come from.
    kova::test::LocalService service;
    kova::test::TrustLocalService trust;
    platform::ui::Window window;
    std::shared_ptr<platform::ui::ViewController> root;
    MovaraMFAManagerPtr manager;
    std::shared_ptr<MovaraMFANavigationController> navigation;
    std::shared_ptr<MovaraWebViewAuthentication> adapter;
    MovaraWebAuthenticationViewControllerPtr screen;
};

TEST_F(SignInScreenTest, DefaultLayoutBuildsBarsToolbarAndHiddenProgress)
{
    present();
    EXPECT_FALSE(navigation->navigationBar()->isTranslucent());
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    // An assertion, since the next line follows the pointer.
    ASSERT_TRUE(screen->navigationItem().leftBarButtonItem());
    EXPECT_EQ(screen->navigationItem().leftBarButtonItem()->title(), QStringLiteral("Cancel"));
    ASSERT_TRUE(screen->navigationItem().rightBarButtonItem());
    EXPECT_EQ(screen->navigationItem().rightBarButtonItem()->tintColor(), kSystemBlue);
    const QRect toolbar = screen->toolBar()->geometry();
    EXPECT_EQ(toolbar.height(), 44);
    // QRect::bottom() is the last row inside, so it equals the view's height less one when the bar
    // sits at the lower edge.
    EXPECT_EQ(toolbar.bottom(), screen->view()->height() - 1);
    // The web view ends exactly where the toolbar starts, so neither covers the other.
    EXPECT_EQ(screen->webView()->geometry().bottom() + 1, toolbar.top());
    EXPECT_FALSE(screen->goBackItem()->isEnabled());
    EXPECT_FALSE(screen->goForwardItem()->isEnabled());
    // Back, a fixed space of 20, forward.
    const QRect back = screen->toolBar()->buttonForItem(screen->goBackItem().get())->geometry();
    const QRect forward = screen->toolBar()->buttonForItem(screen->goForwardItem().get())->geometry();
    // right() + 1 is the first column after the back button, to which the space of 20 is added.
    EXPECT_EQ(forward.left(), back.right() + 1 + 20);
    EXPECT_EQ(screen->goBackItem()->title(), QString(QChar(0xE92E)));
    EXPECT_EQ(screen->goForwardItem()->title(), QString(QChar(0xE92F)));
    // Both items start disabled, so the icon font must be set for that state too; in a text font
    // the private-use code would have no arrow to show.
    EXPECT_EQ(screen->goBackItem()->titleFont(platform::ui::BarButtonItem::State::Disabled).family(),
              QStringLiteral("MOVARA-Icon"));
    EXPECT_FALSE(screen->progressView()->isVisible());
    // The progress bar has a default colour of its own, different from the tint of the refresh
    // button above.
    EXPECT_EQ(screen->progressView()->progressTintColor(), kPlainBlue);
}

TEST_F(SignInScreenTest, HiddenBarsAndBackStyleFollowTheLayout)
{
    auto layout = std::make_shared<MovaraWebAuthenticationViewLayout>();
    layout->bottomBarLayout->isHidden = true;
    layout->navigationBarLayout->backButtonType = MovaraMFABackButtonStyle::back;
    layout->navigationBarLayout->refreshButtonHidden = true;
    layout->setThemeColor(Qt::red);
    present(layout);
    // A hidden toolbar still exists but has no height, and the web view takes over its space down
    // to the last row.
    EXPECT_EQ(screen->toolBar()->height(), 0);
    EXPECT_EQ(screen->webView()->geometry().bottom(), screen->view()->height() - 1);
    EXPECT_EQ(screen->navigationItem().leftBarButtonItem()->title(), QStringLiteral("Back"));
    EXPECT_EQ(screen->navigationItem().leftBarButtonItem()->tintColor(), QColor(Qt::red));
    // With the refresh button hidden there is no right item at all, rather than an invisible one.
    EXPECT_FALSE(screen->navigationItem().rightBarButtonItem());
    EXPECT_EQ(screen->progressView()->progressTintColor(), QColor(Qt::red));
}

TEST_F(SignInScreenTest, ProgressMovesOnTheClockAndHidesAfterTheFinish)
{
    // Set up before present(), so that the animations started by the screen run on this clock.
    platform::ScopedManualClock clock;
    present();
    platform::web::WebView &view = *screen->webView();
    platform::ui::ProgressView &bar = *screen->progressView();

    delegate().didStartProvisionalNavigation(view);
    EXPECT_TRUE(bar.isVisible());
    clock.clock.advance(0.3);
    // The start of a load moves the bar to a tenth, to show activity before the engine has
    // reported anything.
    EXPECT_DOUBLE_EQ(bar.displayedProgress(), 0.1);
    // Reports that do not go beyond the current 0.1 are ignored, both the smaller 0.05 and the
    // equal 0.1, so the bar does not run backwards.
    for (double ignored : {0.05, 0.1}) {
        delegate().didChangeEstimatedProgress(view, ignored);
        EXPECT_DOUBLE_EQ(bar.progress(), 0.1) << ignored;
    }
    delegate().didChangeEstimatedProgress(view, 0.5);
    // progress() is the target and jumps at once; displayedProgress() is what is drawn and follows
    // over the next 0.3 seconds.
    EXPECT_DOUBLE_EQ(bar.progress(), 0.5);
    EXPECT_LT(bar.displayedProgress(), 0.5) << "animated, not set at once";
    clock.clock.advance(0.3);
    EXPECT_DOUBLE_EQ(bar.displayedProgress(), 0.5);

    delegate().didFinishMainFrameNavigation(view);
    // Just under 0.2 seconds after the finish the bar is full and still visible; the further 0.02
    // brings the total to 0.21, by which time it must be hidden.
    clock.clock.advance(0.19);
    EXPECT_TRUE(bar.isVisible());
    EXPECT_DOUBLE_EQ(bar.displayedProgress(), 1.0);
    clock.clock.advance(0.02);
    EXPECT_FALSE(bar.isVisible());
}

TEST_F(SignInScreenTest, FailedLoadShowsTheErrorViewAndItsGlyphReloads)
{
    // Queued before the load starts, so the first request finds its answer.
    servePage();
    present();
    screen->startAuthentication(pageUrl());
    // Waits for the real load to end as well as for its request, so that its own events do not mix
    // with the failures sent by hand below.
    ASSERT_TRUE(QTest::qWaitFor([this] { return service.requestCount() >= 1 && !screen->webView()->isLoading(); }, kScreenWaitMs));

    // The engine's abort of a cancelled navigation shows nothing.
    delegate().didFailMainFrameNavigation(*screen->webView(),
                                          platform::Error::make(QStringLiteral("web view"), 102, QStringLiteral("interrupted")));
    // A navigation that was interrupted is no failure to the user, so the page stays as it is.
    EXPECT_FALSE(errorShown());

    // A refused connection as the web view reports it.
    const QString refused = QStringLiteral("Could not connect to the server.");
    delegate().didFailMainFrameNavigation(*screen->webView(),
                                          platform::Error::make(QStringLiteral("connection"), -102, refused));
    // Ends the test here if the view is missing, as the lines below read its geometry and press
    // its button.
    ASSERT_TRUE(errorShown());
    MovaraWebAuthenticationErrorView &errors = *screen->errorView();
    EXPECT_EQ(errors.errorMessageLabel()->text(), QStringLiteral("Could not connect to the server."));
    // The error view covers the whole screen view, including the strip where the toolbar is.
    EXPECT_EQ(errors.geometry(), screen->view()->rect());
    EXPECT_EQ(errors.refreshButton()->size(), QSize(50, 50));
    EXPECT_EQ(errors.refreshButton()->geometry().center(), errors.rect().center());
    EXPECT_EQ(errors.refreshTitleColor(), kSystemBlue);
    EXPECT_FALSE(screen->progressView()->isVisible());

    const QImage shot = kova::test::screenImage(window);
    const QString dir = QStringLiteral(KOVA_SIGNIN_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    shot.save(dir + QStringLiteral("/error-view.png"));
    // The button's own coordinates are turned into the window's, which are the ones the screenshot
    // is read in.
    const QPoint glyph = errors.refreshButton()->mapTo(&window, errors.refreshButton()->rect().center());
    // White page, the refresh sign in the theme colour at the centre of its
    // button (the ring's left edge), the message above it.
    EXPECT_TRUE(kova::test::colorNear(shot.pixelColor(glyph.x(), glyph.y() + 60), Qt::white, 8));
    // Looks through the 41 by 41 pixels around the centre for one near the theme colour, since the
    // centre itself is the empty middle of the ring. The flag in both loop conditions ends the
    // search at the first hit; the wide tolerance of 40 allows for smoothed edges.
    bool glyphInk = false;
    for (int x = glyph.x() - 20; x <= glyph.x() + 20 && !glyphInk; ++x)
        for (int y = glyph.y() - 20; y <= glyph.y() + 20 && !glyphInk; ++y)
            glyphInk = kova::test::colorNear(shot.pixelColor(x, y), kSystemBlue, 40);
    EXPECT_TRUE(glyphInk) << "the refresh glyph is drawn in the theme colour";

    // Earlier loads have been counted already, so the reload is recognised by the count going up.
    const int before = service.requestCount();
    // The first answer has been used, so the reload needs one of its own.
    servePage();
    ASSERT_TRUE(kova::test::pressAtItsPlace(errors.refreshButton()));
    // The error goes away with the press itself, without waiting for the new page.
    EXPECT_FALSE(errorShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requestCount() > before; }, kScreenWaitMs)) << "the page is loaded again";
}

// Links to other sites leave for the desktop's browser only on the user's
// own click or key press in the page: a script that opens a window or goes
// elsewhere by itself (on a timer, with no input) opens nothing.
TEST_F(SignInScreenTest, OnlyTheUsersOwnClickOrKeyHandsALinkToTheBrowser)
{
    QList<QUrl> opened;
    // Takes the place of the desktop's browser: addresses are noted in the list and nothing is
    // opened on the machine running the test.
    platform::ui::ExternalUrlOpener::setHandlerForTesting([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    // A destructor restores the handler also when an assertion leaves the test early. Declared
    // after the list, it runs before the list is destroyed, so the handler cannot write to a list
    // that is gone.
    struct RestoreDesktop
    {
        ~RestoreDesktop() { platform::ui::ExternalUrlOpener::setHandlerForTesting({}); }
    } restore;
    // The same service under the host name localhost, so that its links count as another site
    // while requests could still be answered locally.
    const QString elsewhere = service.baseUrlForHost(QStringLiteral("localhost"));
    // After 200 ms the script tries a new window and then a navigation, both to the other site,
    // and 300 ms later it moves to /links on its own site. The single arg() call fills in both
    // places marked %1.
    const QString script = QStringLiteral(
        "<html><body><p>Signing in</p><script>"
        "setTimeout(function () {"
        "  window.open('%1/popup');"
        "  location.href = '%1/away';"
        "  setTimeout(function () { location.href = '/links'; }, 300);"
        "}, 200);"
        "</script></body></html>").arg(elsewhere);
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/page"),
                    kova::test::ScriptedAnswer::text(script.toUtf8(), 200, QStringLiteral("text/html")));
    // With no margin and a block 100 pixels high, the link fills the top of the page, so the test
    // knows where to click without asking the page.
    const QString links = QStringLiteral(
        "<html><body style='margin:0'>"
        "<a id='help' href='%1/help' style='display:block;height:100px;background:#8cf'>Help</a>"
        "</body></html>").arg(elsewhere);
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/links"),
                    kova::test::ScriptedAnswer::text(links.toUtf8(), 200, QStringLiteral("text/html")));
    present();
    screen->startAuthentication(pageUrl());
    const auto requested = [this](const QString &path) {
        // Searches all requests so far, as their number and order depend on the engine.
        for (const auto &request : service.requests())
            if (request.path == path)
                return true;
        return false;
    };
    // The second timer's page is asked for only after the first timer's
    // window and navigation were decided.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The request alone is not enough: the page must also be the current one and fully
            // loaded, or the click below could land on the old page.
            return requested(QStringLiteral("/links")) && screen->webView()->url().path() == QLatin1String("/links")
                   && screen->webView()->estimatedProgress() >= 1.0;
        },
        kScreenWaitMs));
    // value(0) gives an empty address when the list is empty, so the message can be built in
    // either case.
    EXPECT_TRUE(opened.isEmpty()) << qPrintable(opened.value(0).toString());
    const QString dir = QStringLiteral(KOVA_SIGNIN_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    kova::test::screenImage(window).save(dir + QStringLiteral("/outside-link-page.png"));

    // A person's click, through the window at the link's place, opens it
    // outside; a key press on the focused link opens it again.
    const auto clickAt = [&](QPoint inView) {
        const QPoint inWindow = screen->webView()->mapTo(&window, inView);
        // Finds the deepest widget under the point, which is the one a real mouse press would
        // reach; the page may be drawn by a child of the web view.
        QWidget *hit = window.childAt(inWindow);
        // Inside a lambda a failed assertion leaves the lambda only; the wait after the call then
        // fails because nothing was opened.
        ASSERT_NE(hit, nullptr);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&window, inWindow));
    };
    // 40 pixels in and 50 down is inside the link, halfway down its height.
    clickAt(QPoint(40, 50));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, kScreenWaitMs));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(elsewhere + QStringLiteral("/help"))});
    // Relies on the click before it, which gave the link the keyboard focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 2; }, kScreenWaitMs));
    EXPECT_EQ(opened.last(), QUrl(elsewhere + QStringLiteral("/help")));
    // Handing the link to the browser must not also load it in the sign-in screen.
    EXPECT_EQ(screen->webView()->url().path(), QStringLiteral("/links")) << "the page itself stays";
}

// The sign-on service cannot be reached (nothing listens on its port any
// more): the engine's failure is shown in the platform's words, on lines
// that fit.
TEST_F(SignInScreenTest, UnreachableSignOnPageShowsThePlatformsMessageInFull)
{
    present();
    // Stopped after the screen is up and before the load starts, so the engine meets a refused
    // connection by itself, with no failure sent by hand.
    service.stop();
    screen->startAuthentication(pageUrl());
    ASSERT_TRUE(QTest::qWaitFor([this] { return errorShown(); }, kScreenWaitMs));
    QLabel *message = screen->errorView()->errorMessageLabel();
    EXPECT_EQ(message->text(), QStringLiteral("Could not connect to the server."));
    const QRect lines = message->geometry();
    EXPECT_EQ(lines.left(), 50);
    EXPECT_EQ(lines.right(), screen->errorView()->width() - 50 - 1);
    // The label is the view's width less 50 at each side, 220 in a window of 320, too narrow for
    // this sentence on one line.
    EXPECT_GE(lines.height(), 2 * message->fontMetrics().height()) << "the message wraps";

    const QString dir = QStringLiteral(KOVA_SIGNIN_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    kova::test::screenImage(window).save(dir + QStringLiteral("/error-view-unreachable.png"));
}

// A sign-on page that does not answer within the load's time-out: the
// screen says so and offers the reload, as for any failed load, instead of
// staying blank.
TEST_F(SignInScreenTest, PageThatNeverAnswersShowsTheTimeOutAndItsGlyphReloads)
{
    // In place before the load starts, so that the time-out is measured on this clock and can be
    // reached without a real wait.
    platform::ScopedManualClock clock;
    kova::test::ScriptedAnswer silent = kova::test::ScriptedAnswer::text("<html></html>", 200, QStringLiteral("text/html"));
    // The service takes the request but keeps its answer back until releaseHeld().
    silent.hold = true;
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/page"), silent);
    present();
    screen->startAuthentication(pageUrl());
    // The clock may move only once the request has arrived; otherwise the time-out could pass
    // before the load was really under way.
    ASSERT_TRUE(QTest::qWaitFor([this] { return service.requestCount() >= 1; }, kScreenWaitMs));

    // One second past the limit, so the test does not depend on what happens at the exact moment.
    clock.clock.advance(MovaraWebAuthenticationViewController::kLoadTimeoutSeconds + 1);
    // A short real wait is enough, since only events already due have to be handled.
    ASSERT_TRUE(QTest::qWaitFor([this] { return errorShown(); }, 5000)) << "the time-out leaves the screen blank";
    EXPECT_EQ(screen->errorView()->errorMessageLabel()->text(), QStringLiteral("The request timed out."));
    EXPECT_FALSE(screen->progressView()->isVisible());
    const QString dir = QStringLiteral(KOVA_SIGNIN_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    kova::test::screenImage(window).save(dir + QStringLiteral("/error-view-timed-out.png"));

    const int before = service.requestCount();
    // The first answer is still held, so the reload gets a fresh one, which is sent without delay.
    servePage();
    ASSERT_TRUE(kova::test::pressAtItsPlace(screen->errorView()->refreshButton()));
    EXPECT_FALSE(errorShown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requestCount() > before; }, kScreenWaitMs)) << "the page is loaded again";
    // Lets the held answer go at the end, when the reload has already been seen.
    service.releaseHeld();
}

TEST_F(SignInScreenTest, CancelReportsOnceAndTheScreenStays)
{
    present();
    int calls = 0;
    std::optional<platform::Error> error;
    // The completion notes each call, so both a missing report and a repeated one would show.
    adapter->authenticate(pageUrl(), QStringLiteral("kova-test"),
                          [&](const std::optional<QUrl> &, const std::optional<platform::Error> &received) {
                              ++calls;
                              error = received;
                          });
    screen->cancel();
    // The second cancel finds the outcome already delivered and must not report again.
    screen->cancel();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(error);
    EXPECT_TRUE(MovaraMFAError::is(*error, MovaraMFAErrorCode::canceled));
    // Cancelling only reports: the screen is still presented, and taking it down is left to
    // whoever presented it.
    EXPECT_EQ(root->presentedViewController(), navigation.get());
}

} // namespace

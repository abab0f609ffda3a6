/*
 * Tests the web page screen with a real web engine against a local HTTP service, while a recording
 * opener catches the links that leave the page. Most tests queue an answer or take a closed port,
 * show the screen in a window and wait for something observable: the indicator stopping, an alert
 * or a request. Answers have to be queued before show(), because showing the screen is what gets
 * the page loaded.
 */
#include "app/features/onboarding/WebViewController.h"

#include "app/services/network/UrlOpener.h"
#include "tests/app/services/network/RecordingUrlOpener.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/ui/Window.h"
#include "platform/views/ActivityIndicatorView.h"
#include "platform/views/AlertView.h"
#include "platform/web/WebView.h"
#include "tests/service/LocalService.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTest>
#include <QWebEngineView>

#include <optional>

namespace {

using kova::test::LocalService;
using kova::test::RecordingUrlOpener;
using kova::test::ScriptedAnswer;
using platform::ui::AlertView;

// The engine runs its own process: waits end on real events, bounded generously.
constexpr int kEngineWaitMs = 60000;

class WebViewControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The opener is a process-wide setting, so links land in the recorded list and start no
        // browser during the test.
        UrlOpener::setCurrent(opener);
    }
    void TearDown() override
    {
        // visibleAlerts() is not tied to one screen, so an alert left up here would spoil the next
        // test's check that none is shown.
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        UrlOpener::setCurrent(nullptr);
    }

    void show(const QUrl &url)
    {
        screen = std::make_shared<WebViewController>(url);
        window.resize(320, 568);
        window.setRootViewController(screen);
        window.show();
    }
    void servePage(const QString &path, const QByteArray &html)
    {
        service.enqueue(QStringLiteral("GET"), path,
                        ScriptedAnswer::text(html, 200, QStringLiteral("text/html; charset=utf-8")));
    }
    QUrl pageUrl(const QString &path) const { return QUrl(service.baseUrl() + path); }
    // Requests for `path` (the engine also asks for icons on its own).
    QList<kova::test::RecordedRequest> requestsFor(const QString &path) const
    {
        QList<kova::test::RecordedRequest> found;
        for (const auto &request : service.requests())
            if (request.path == path)
                found.append(request);
        return found;
    }
    // Binds port 0 so that the system picks a free port, notes its number and closes the listener.
    // That leaves a local address where the test itself serves nothing, so the load fails without
    // needing an outside network.
    static QUrl closedPortUrl()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        const quint16 port = server.serverPort();
        server.close();
        return QUrl(QStringLiteral("http://127.0.0.1:%1/terms").arg(port));
    }
    // Runs the event loop until an alert shows. When none comes within kEngineWaitMs it returns
    // null, which expectCannotLoadAlert() reports as a failure.
    static AlertView *waitForAlert()
    {
        if (!QTest::qWaitFor([] { return !AlertView::visibleAlerts().isEmpty(); }, kEngineWaitMs))
            return nullptr;
        return AlertView::visibleAlerts().first();
    }
    static void expectCannotLoadAlert(AlertView *alert)
    {
        // The fatal check leaves this helper before a null alert is used by the lines below.
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title(), QStringLiteral("Cannot Load"));
        EXPECT_EQ(alert->message(), QStringLiteral("Please check Internet connection and try again."));
        ASSERT_EQ(alert->numberOfButtons(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), QStringLiteral("OK"));
    }

    LocalService service{LocalService::Scheme::Http};
    platform::ui::Window window;
    std::shared_ptr<WebViewController> screen;
    std::shared_ptr<RecordingUrlOpener> opener = std::make_shared<RecordingUrlOpener>();
    // Refers to the list inside opener, so opener has to be declared first and must keep pointing
    // at the same object for the whole test.
    QList<QUrl> &opened = opener->opened;
};

TEST_F(WebViewControllerTest, FinishedPageHidesTheIndicatorBehindNothing)
{
    servePage(QStringLiteral("/terms"), "<html><body>terms</body></html>");
    show(pageUrl(QStringLiteral("/terms")));

    platform::ui::ActivityIndicatorView *indicator = screen->activityIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isAnimating());
    // True means that no try has failed yet. The time-out test below sees it turn false after the
    // first failure, and it stays true here even after the page has finished.
    EXPECT_TRUE(screen->attemptToLoadFromNetwork());
    // The page lies behind every other subview and covers the screen.
    EXPECT_EQ(screen->view()->children().first(), screen->webView());
    EXPECT_EQ(screen->webView()->geometry(), screen->view()->rect());

    ASSERT_TRUE(QTest::qWaitFor([&] { return !indicator->isAnimating(); }, kEngineWaitMs));
    EXPECT_TRUE(indicator->isHidden());
    EXPECT_TRUE(screen->attemptToLoadFromNetwork()) << "no failure, no second load";
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(requestsFor(QStringLiteral("/terms")).size(), 1);
}

TEST_F(WebViewControllerTest, UnreachablePageIsTriedTwiceThenExplainedAndTheScreenStays)
{
    show(closedPortUrl());

    // The alert comes only after the second failure, so by now the flag is false and the indicator
    // has stopped and hidden itself.
    AlertView *alert = waitForAlert();
    expectCannotLoadAlert(alert);
    EXPECT_FALSE(screen->attemptToLoadFromNetwork());
    EXPECT_FALSE(screen->activityIndicator()->isAnimating());
    EXPECT_TRUE(screen->activityIndicator()->isHidden());

    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    // Closing the alert must not take the screen away with it: it is still the window's root and
    // still on screen.
    EXPECT_EQ(window.rootViewController().get(), screen.get());
    EXPECT_TRUE(screen->isOnScreen());
}

TEST_F(WebViewControllerTest, SecondTryAllowsTheCacheAndEachTryHasItsOwnTimeOut)
{
    // The load's time-out runs on this manual clock, so a whole limit can pass in one step, while
    // qWaitFor still gives the engine real time to send its requests.
    platform::ScopedManualClock clock;
    ScriptedAnswer held = ScriptedAnswer::text("<html></html>", 200, QStringLiteral("text/html"));
    // Holding the answer back keeps the first try pending, so it ends by its time-out and not by a
    // finished page.
    held.hold = true;
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/slow"), held);
    show(pageUrl(QStringLiteral("/slow")));

    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor(QStringLiteral("/slow")).size() >= 1; }, kEngineWaitMs));
    // The first try asks for a fresh page, which shows as a no-cache header. The second request
    // must not carry that value, so that a cached copy may serve.
    EXPECT_EQ(requestsFor(QStringLiteral("/slow")).first().header(QStringLiteral("Cache-Control")), QStringLiteral("no-cache"));
    clock.clock.advance(WebViewController::kLoadTimeoutSeconds);
    EXPECT_FALSE(screen->attemptToLoadFromNetwork());
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty()) << "the first failure only reloads";
    EXPECT_TRUE(screen->activityIndicator()->isAnimating());

    ASSERT_TRUE(QTest::qWaitFor([&] { return requestsFor(QStringLiteral("/slow")).size() >= 2; }, kEngineWaitMs));
    EXPECT_NE(requestsFor(QStringLiteral("/slow")).at(1).header(QStringLiteral("Cache-Control")), QStringLiteral("no-cache"));
    // Stopping one second short shows that the second try counts from its own start: a limit
    // shared with the first try would have run out long ago. The last second then brings the
    // alert.
    clock.clock.advance(WebViewController::kLoadTimeoutSeconds - 1);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    clock.clock.advance(1);
    expectCannotLoadAlert(waitForAlert());
    EXPECT_EQ(requestsFor(QStringLiteral("/slow")).size(), 2) << "no third try";
}

TEST_F(WebViewControllerTest, TappedLinkOpensOutsideAndThePageStays)
{
    servePage(QStringLiteral("/links"),
              "<html><body><a id='site' href='/elsewhere'>site</a></body></html>");
    show(pageUrl(QStringLiteral("/links")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->activityIndicator()->isAnimating(); }, kEngineWaitMs));

    // The click is made by a script in the page, so it passes through the engine's own navigation
    // and not through a direct call to the controller.
    QWebEnginePage *page = screen->webView()->engineView()->page();
    page->runJavaScript(QStringLiteral("document.getElementById('site').click();"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, kEngineWaitMs));
    EXPECT_EQ(opened, QList<QUrl>{pageUrl(QStringLiteral("/elsewhere"))});

    // The script's result arrives later through the callback. The empty optional marks that it has
    // not come yet, which an empty string could not tell apart from an empty page.
    std::optional<QString> text;
    page->runJavaScript(QStringLiteral("document.body.innerText"),
                        [&](const QVariant &value) { text = value.toString(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return text.has_value(); }, kEngineWaitMs));
    EXPECT_EQ(*text, QStringLiteral("site"));
    EXPECT_EQ(requestsFor(QStringLiteral("/elsewhere")).size(), 0) << "the page itself never asked for the link";
}

TEST_F(WebViewControllerTest, OnlyLinksAreDecidedAndOnlyWebAddressesLeave)
{
    // The decision method is called directly, so the navigation type can be varied without making
    // the engine produce each kind.
    WebViewController controller(QUrl(QStringLiteral("http://127.0.0.1:1/")));
    platform::web::WebView view;
    using platform::web::NavigationActionPolicy;
    using platform::web::NavigationType;

    const QUrl mail(QStringLiteral("mailto:someone@example.org"));
    EXPECT_EQ(controller.decidePolicyForNavigationAction(view, {mail, NavigationType::LinkActivated, true}),
              NavigationActionPolicy::Cancel);
    EXPECT_TRUE(opened.isEmpty()) << "a link that is not a web address is dropped";

    // The type decides here and not the address: this is a web address too, but a redirect or a
    // submitted form stays inside the page and nothing is handed to the opener.
    const QUrl redirect(QStringLiteral("https://example.org/next"));
    EXPECT_EQ(controller.decidePolicyForNavigationAction(view, {redirect, NavigationType::Other, true}),
              NavigationActionPolicy::Allow);
    EXPECT_EQ(controller.decidePolicyForNavigationAction(view, {redirect, NavigationType::FormSubmitted, true}),
              NavigationActionPolicy::Allow);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(WebViewControllerTest, AControllerOutlivingItsViewLetsGoOfThePage)
{
    auto controller = std::make_shared<WebViewController>(closedPortUrl());
    {
        // Embedded in a plain widget, the view dies with that widget.
        QWidget host;
        controller->view()->setParent(&host);
        // Shows that the page existed, so the null found after the block is a pointer that was
        // cleared and not one that was never set.
        ASSERT_NE(controller->webView(), nullptr);
    }
    EXPECT_EQ(controller->webView(), nullptr);
    EXPECT_EQ(controller->activityIndicator(), nullptr);
    // With the view gone there is no indicator left, and the call has to cope with that.
    controller->stopActivityIndicator();
    controller.reset(); // must not reach the page that has gone
}

} // namespace

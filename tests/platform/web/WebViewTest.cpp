/*
 * Drives a web view on the real engine against a scripted local service and checks what the view
 * tells its navigation delegate. A typical test queues an answer, starts a load, runs the event
 * loop until the delegate's counters move, then compares the delegate's records with the requests
 * the service received. Engine work is waited for in real time, while the load time-out and the
 * age of a user's click are moved by a manual clock. A delegate has to be detached or outlive its
 * view, because the view keeps calling it.
 */
#include "platform/web/WebView.h"

#include "platform/dispatch/ManualClock.h"
#include "tests/platform/network/NetworkTestSupport.h"
#include "tests/service/LocalService.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTest>
#include <QAction>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>
#include <optional>

namespace {

using namespace platform::web;
using kova::test::LocalService;
using kova::test::ScriptedAnswer;

// The engine runs its own process; loads on a loaded test machine can take a
// while, so waits are bounded generously and end on the real event.
constexpr int kEngineWaitMs = 60000;

// Keeps what the view reports in arrival order and answers its policy questions. Tests that reuse
// one recorder for a second step either clear the list or count on from the earlier total.
class RecordingDelegate : public WebViewNavigationDelegate
{
public:
    NavigationActionPolicy decidePolicyForNavigationAction(WebView &, const NavigationAction &action) override
    {
        actions.append(action);
        // Loads by the app come with another type and must pass whatever the link policy is, or no
        // test page would open.
        return action.type == NavigationType::LinkActivated ? linkPolicy : NavigationActionPolicy::Allow;
    }
    void didFinishNavigation(WebView &) override { ++finished; }
    void didFailNavigation(WebView &, const platform::Error &error) override { failures.append(error); }

    // A sum of both outcomes lets a wait finish on a failure too, so a test fails at its next
    // check and does not sit out the full minute.
    int ends() const { return finished + int(failures.size()); }

    NavigationActionPolicy linkPolicy = NavigationActionPolicy::Cancel;
    QList<NavigationAction> actions;
    int finished = 0;
    QList<platform::Error> failures;
};

// Port 0 makes the system pick a free port. Closing the server again leaves a valid address where
// nothing listens, so a connection is refused at once.
QUrl closedPortUrl()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(port));
}

class WebViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(320, 568);
        // Owned by the parent widget, which deletes it; the fixture holds a plain pointer.
        view = new WebView(&parent);
        view->setNavigationDelegate(&delegate);
        parent.show();
    }
    // The delegate is declared after the parent, so it is destroyed before the parent deletes the
    // view. Without this detachment the view could call a dead delegate while it is being torn
    // down.
    void TearDown() override { view->setNavigationDelegate(nullptr); }

    QUrl pageUrl(const QString &path) const { return QUrl(service.baseUrl() + path); }
    void servePage(const QString &path, const QByteArray &html)
    {
        service.enqueue(QStringLiteral("GET"), path,
                        ScriptedAnswer::text(html, 200, QStringLiteral("text/html; charset=utf-8")));
    }
    // The count is the total since the fixture was set up, not since the last load: a test's
    // second load waits for 2.
    bool waitForEnds(int count) { return QTest::qWaitFor([&] { return delegate.ends() >= count; }, kEngineWaitMs); }
    // Loads one more good page and waits for its end, so whatever the engine
    // still had to say about earlier loads has been said.
    void settle()
    {
        servePage(QStringLiteral("/settle"), "<html><body>settled</body></html>");
        // Taken before the load so the target is relative. After one failed load, before is 1 and
        // the wait is for 2.
        const int before = delegate.ends();
        view->load(pageUrl(QStringLiteral("/settle")), URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 60);
        ASSERT_TRUE(waitForEnds(before + 1));
    }

    LocalService service{LocalService::Scheme::Http};
    QWidget parent;
    WebView *view = nullptr;
    RecordingDelegate delegate;
};

TEST_F(WebViewTest, LoadFinishesOnceAndCachePolicyReachesTheRequest)
{
    servePage(QStringLiteral("/page"), "<html><body>hello</body></html>");

    view->load(pageUrl(QStringLiteral("/page")), URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 60);
    // Loading is reported as soon as load returns, before the event loop has run.
    EXPECT_TRUE(view->isLoading());
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_TRUE(delegate.failures.isEmpty());
    EXPECT_FALSE(view->isLoading());
    // At least one, since the engine may ask for more than the page; the page's own request is the
    // first.
    ASSERT_GE(service.requestCount(), 1);
    EXPECT_EQ(service.requests().first().header(QStringLiteral("Cache-Control")), QStringLiteral("no-cache"));
    EXPECT_EQ(service.requests().first().header(QStringLiteral("Pragma")), QStringLiteral("no-cache"));

    // The engine's cache may answer this one itself; when it does ask the
    // server, it does not insist on bypassing the cache.
    service.clearRequests();
    view->load(pageUrl(QStringLiteral("/page")), URLRequestCachePolicy::ReturnCacheDataElseLoad, 60);
    ASSERT_TRUE(waitForEnds(2));
    EXPECT_EQ(delegate.finished, 2);
    for (const auto &request : service.requests())
        EXPECT_NE(request.header(QStringLiteral("Cache-Control")), QStringLiteral("no-cache"));
}

TEST_F(WebViewTest, HttpErrorStatusIsAFinishNotAFailure)
{
    // The server did answer, and the answer has a page to show, so the status alone does not make
    // the load a failure.
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/missing"),
                    ScriptedAnswer::text("<html><body>gone</body></html>", 404, QStringLiteral("text/html")));
    view->load(pageUrl(QStringLiteral("/missing")), URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 60);
    ASSERT_TRUE(waitForEnds(1));
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_TRUE(delegate.failures.isEmpty());
}

TEST_F(WebViewTest, RefusedConnectionFailsOnce)
{
    view->load(closedPortUrl(), URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 60);
    ASSERT_TRUE(waitForEnds(1));
    ASSERT_EQ(delegate.failures.size(), 1);
    // A failure from the network carries this domain, unlike the view's own time-out, which is
    // reported under kWebViewErrorDomain.
    EXPECT_EQ(delegate.failures.first().domain, QStringLiteral("connection"));
    EXPECT_EQ(delegate.failures.first().description, QStringLiteral("Could not connect to the server."))
        << "the platform's text, not the engine's code";
    EXPECT_EQ(delegate.finished, 0);
    // Nothing more arrives for the same load (no error page load either).
    settle();
    EXPECT_EQ(delegate.failures.size(), 1);
    // The one finish is the settling page; the refused load added nothing.
    EXPECT_EQ(delegate.finished, 1);
}

TEST_F(WebViewTest, NoAnswerWithinTheTimeOutFailsAndStops)
{
    // Installed before the load so that the load's time-out runs on this clock and a minute passes
    // without waiting for it.
    platform::ScopedManualClock clock;
    ScriptedAnswer held = ScriptedAnswer::text("<html></html>", 200, QStringLiteral("text/html"));
    held.hold = true;
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/slow"), held);

    view->load(pageUrl(QStringLiteral("/slow")), URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 60);
    // The request has to be at the server before time moves; otherwise the test would not cover a
    // load that is waiting for its answer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.requestCount() >= 1; }, kEngineWaitMs));
    // Just short of the limit: 59.9 of 60 seconds gives no end, and the 0.1 that follows makes it
    // 60. The failure is expected within that second call, without running the event loop.
    clock.clock.advance(59.9);
    EXPECT_EQ(delegate.ends(), 0);
    clock.clock.advance(0.1);
    ASSERT_EQ(delegate.failures.size(), 1);
    EXPECT_EQ(delegate.failures.first().domain, kWebViewErrorDomain);
    EXPECT_EQ(delegate.failures.first().code, kWebViewErrorTimedOut);
    EXPECT_FALSE(view->isLoading());

    // The late answer of the stopped load is not reported.
    service.releaseHeld();
    // Gives the released answer time to surface. The single finish counted below belongs to the
    // settling page, so a report of the slow load would make it 2.
    settle();
    EXPECT_EQ(delegate.failures.size(), 1);
    EXPECT_EQ(delegate.finished, 1);
}

TEST_F(WebViewTest, ActivatedLinkIsPutToTheDelegateAndCancelledStaysOnPage)
{
    servePage(QStringLiteral("/links"),
              "<html><body><a id='out' href='/elsewhere'>out</a></body></html>");
    // The target is served although it must not be fetched: if the link were followed, its request
    // would appear in the service's list and the last check would catch it.
    servePage(QStringLiteral("/elsewhere"), "<html><body>elsewhere</body></html>");
    view->load(pageUrl(QStringLiteral("/links")), URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 60);
    ASSERT_TRUE(waitForEnds(1));
    ASSERT_FALSE(delegate.actions.isEmpty());
    EXPECT_EQ(delegate.actions.first().type, NavigationType::Other) << "a load by the app is no link";

    // Drops the action of the app's own load, so the first entry from here on is the link's.
    delegate.actions.clear();
    view->engineView()->page()->runJavaScript(QStringLiteral("document.getElementById('out').click();"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.actions.isEmpty(); }, kEngineWaitMs));
    EXPECT_EQ(delegate.actions.first().type, NavigationType::LinkActivated);
    EXPECT_EQ(delegate.actions.first().url, pageUrl(QStringLiteral("/elsewhere")));
    EXPECT_TRUE(delegate.actions.first().isMainFrame);

    // A script round trip after the decision: the page is still the same.
    std::optional<QString> text;
    // The result arrives later through the callback. The optional tells an answer that has not
    // come from one that is an empty text.
    view->engineView()->page()->runJavaScript(QStringLiteral("document.body.innerText"),
                                              [&](const QVariant &value) { text = value.toString(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return text.has_value(); }, kEngineWaitMs));
    EXPECT_EQ(*text, QStringLiteral("out"));
    EXPECT_EQ(view->url(), pageUrl(QStringLiteral("/links")));
    for (const auto &request : service.requests())
        EXPECT_NE(request.path, QStringLiteral("/elsewhere"));
}

// The engine tells a script's click as a link, like the user's: only the
// view knows the user's own input. A click arms the next main-frame
// navigation for a few seconds of the clock; that navigation takes it.
TEST_F(WebViewTest, OnlyTheNavigationRightAfterTheUsersInputIsTheirs)
{
    platform::ScopedManualClock clock;
    // The view has to fill the 320 by 568 parent for the click points to hold: with no margin the
    // link covers the top 100 pixels, so y 50 is on it and y 300 is below it.
    view->setResizesWithParent(true);
    servePage(QStringLiteral("/links"),
              "<html><body style='margin:0'><a id='out' href='/elsewhere' "
              "style='display:block;height:100px;background:#8cf'>out</a></body></html>");
    view->load(pageUrl(QStringLiteral("/links")), URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 60);
    ASSERT_TRUE(waitForEnds(1));
    const auto click = [&](QPoint at) {
        // The engine handles input in a widget nested inside the view, so the event goes to the
        // deepest child under the point. The position is mapped from the view to the parent, then
        // into that child.
        QWidget *hit = parent.childAt(view->mapTo(&parent, at));
        ASSERT_NE(hit, nullptr);
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&parent, view->mapTo(&parent, at)));
    };
    // Runs one action and returns whether the link navigation it caused was counted as the user's.
    // The recorder's default policy cancels the link, so the page stays and the same link serves
    // the next step.
    const auto nextLink = [&](const std::function<void()> &act) {
        delegate.actions.clear();
        act();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !delegate.actions.isEmpty(); }, kEngineWaitMs));
        // value(0) gives a default action when the wait timed out, where first() on an empty list
        // would be undefined.
        const NavigationAction action = delegate.actions.value(0);
        EXPECT_EQ(action.type, NavigationType::LinkActivated);
        return action.userInitiated;
    };
    const auto scriptedClick = [&] {
        view->engineView()->page()->runJavaScript(QStringLiteral("document.getElementById('out').click();"));
    };

    EXPECT_FALSE(nextLink(scriptedClick)) << "no input yet";
    EXPECT_TRUE(nextLink([&] { click(QPoint(20, 50)); })) << "the user's click on the link";
    EXPECT_FALSE(nextLink(scriptedClick)) << "that click was taken";
    // Arms the view but starts no navigation, so nothing takes the click and it can only run out.
    click(QPoint(20, 300)); // on the page, not on the link
    // Half a second past the limit. Without this step the scripted click below would still take
    // the earlier click and count as the user's.
    clock.clock.advance(WebView::kUserActionSeconds + 0.5);
    EXPECT_FALSE(nextLink(scriptedClick)) << "too long ago";
}

TEST_F(WebViewTest, FollowsItsParentsSizeWhileAsked)
{
    view->setResizesWithParent(true);
    // Switching the option on adapts the size at once, without waiting for the parent's next
    // resize.
    EXPECT_EQ(view->geometry(), parent.rect());
    parent.resize(400, 700);
    EXPECT_EQ(view->size(), QSize(400, 700));
    EXPECT_EQ(view->engineView()->size(), QSize(400, 700));

    view->setResizesWithParent(false);
    parent.resize(300, 300);
    // The view keeps its last size and does not go back to the one it had before following.
    EXPECT_EQ(view->size(), QSize(400, 700));
}

} // namespace

namespace {

// Certificates: only a chain that leads to a CA the tests trust through
// TlsTrust is accepted; any other certificate error refuses the page.
TEST(WebViewCertificates, AcceptOnlyTheTestsCertificateAuthorities)
{
    LocalService secure;
    // One queued answer is enough for both blocks, because a refused certificate ends the load
    // before the page is requested.
    secure.enqueue(QStringLiteral("GET"), QStringLiteral("/page"),
                   ScriptedAnswer::text("<html><body>secure</body></html>", 200, QStringLiteral("text/html")));
    const QUrl url(secure.baseUrl() + QStringLiteral("/page"));
    QWidget host;
    host.resize(320, 568);
    host.show();

    // Untrusted: the page is refused.
    {
        RecordingDelegate delegate;
        WebView view(&host, WebViewConfiguration{true});
        view.setNavigationDelegate(&delegate);
        view.load(url, URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 60);
        ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.ends() >= 1; }, kEngineWaitMs));
        EXPECT_EQ(delegate.finished, 0);
        ASSERT_EQ(delegate.failures.size(), 1);
        view.setNavigationDelegate(nullptr);
    }
    // The throw-away CA trusted: the same page loads.
    {
        // Trust lasts as long as this object. It is declared before the view, so it is in place
        // when the load starts and is withdrawn after the view is gone.
        kova::test::TrustLocalService trust(secure);
        RecordingDelegate delegate;
        WebView view(&host, WebViewConfiguration{true});
        view.setNavigationDelegate(&delegate);
        view.load(url, URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 60);
        ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.ends() >= 1; }, kEngineWaitMs));
        EXPECT_EQ(delegate.finished, 1);
        EXPECT_TRUE(delegate.failures.isEmpty());
        view.setNavigationDelegate(nullptr);
    }
}

} // namespace

namespace {

// Separates the end of loads the view was asked for from the end of any main-frame navigation, so
// a test can see that a link followed by the page raises one count and not the other.
class MainFrameRecorder : public WebViewNavigationDelegate
{
public:
    void didFinishNavigation(WebView &) override { ++ownLoadsFinished; }
    void didStartProvisionalNavigation(WebView &) override { ++started; }
    void didFinishMainFrameNavigation(WebView &) override { ++finished; }
    void didFailMainFrameNavigation(WebView &, const platform::Error &error) override { failures.append(error); }
    void didChangeEstimatedProgress(WebView &, double progress) override { lastProgress = progress; }
    // Stores the state at the moment of the report, so the flag is as old as the last such call.
    void didChangeBackForwardState(WebView &view) override { canGoBack = view.canGoBack(); }
    void didRequestNewWindow(WebView &, const NavigationAction &action) override { newWindows.append(action.url); }

    int ownLoadsFinished = 0;
    int started = 0;
    int finished = 0;
    QList<platform::Error> failures;
    double lastProgress = 0;
    bool canGoBack = false;
    QList<QUrl> newWindows;
};

// Navigations the page makes itself are reported like the view's own loads;
// a new-window link makes no window but is reported.
TEST(WebViewMainFrame, PageNavigationsProgressHistoryAndNewWindowsAreReported)
{
    LocalService service{LocalService::Scheme::Http};
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/first"),
                    ScriptedAnswer::text("<html><body><a id='next' href='/second'>next</a>"
                                         "<a id='blank' target='_blank' href='/third'>third</a></body></html>",
                                         200, QStringLiteral("text/html")));
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/second"),
                    ScriptedAnswer::text("<html><body>second</body></html>", 200, QStringLiteral("text/html")));
    QWidget host;
    host.resize(320, 568);
    host.show();
    MainFrameRecorder recorder;
    WebView view(&host, WebViewConfiguration{true});
    view.setResizesWithParent(true);
    view.show();
    view.setNavigationDelegate(&recorder);
    view.load(QUrl(service.baseUrl() + QStringLiteral("/first")), URLRequestCachePolicy::ReturnCacheDataElseLoad, 60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.finished >= 1; }, kEngineWaitMs));
    EXPECT_DOUBLE_EQ(recorder.lastProgress, 1.0);
    EXPECT_FALSE(recorder.canGoBack);

    view.engineView()->page()->runJavaScript(QStringLiteral("document.getElementById('next').click()"));
    // The second finish is the scripted link's: finished goes from 1 to 2 while ownLoadsFinished
    // stays at 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.finished >= 2; }, kEngineWaitMs));
    EXPECT_GE(recorder.started, 2);
    EXPECT_EQ(recorder.ownLoadsFinished, 1) << "the old report still covers only the view's own loads";
    EXPECT_TRUE(recorder.failures.isEmpty());
    // History: the engine skips, on the way back, an entry the page left
    // by itself without a user's gesture (a scripted click), so the view
    // loads the next page itself.
    view.load(QUrl(service.baseUrl() + QStringLiteral("/first")), URLRequestCachePolicy::ReturnCacheDataElseLoad, 60);
    // The finish and the history change are separate reports, so the wait asks for both. The third
    // finish follows /first, /second and /first again, which leaves /second as the entry to go
    // back to.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.finished >= 3 && recorder.canGoBack; }, kEngineWaitMs));
    view.engineView()->page()->runJavaScript(QStringLiteral("document.getElementById('blank').click()"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.newWindows.isEmpty(); }, kEngineWaitMs));
    EXPECT_EQ(recorder.newWindows.first().path(), QStringLiteral("/third"));
    EXPECT_EQ(view.url().path(), QStringLiteral("/first")) << "no window was made and the page stayed";
    view.goBack();
    // Asks the view itself and not the recorder's counters. Being able to go forward shows that
    // the later /first entry was kept.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.url().path() == QLatin1String("/second") && view.canGoForward(); },
                                kEngineWaitMs));
    view.setNavigationDelegate(nullptr);
}

} // namespace

namespace {

// Global because a Qt message handler is a plain function and can't carry a test's state.
QStringList g_webLogLines;
void recordWebLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_webLogLines.append(message);
}

// A page's console output never reaches the app's log.
TEST(WebViewConsole, PageConsoleMessagesAreDropped)
{
    LocalService service{LocalService::Scheme::Http};
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/chatty"),
                    ScriptedAnswer::text("<html><body><script>console.log('kova-console-marker');"
                                         "console.error('kova-console-marker');</script>done</body></html>",
                                         200, QStringLiteral("text/html")));
    QWidget host;
    host.resize(320, 568);
    host.show();
    RecordingDelegate delegate;
    WebView view(&host);
    view.setNavigationDelegate(&delegate);
    g_webLogLines.clear();
    // The handler is set for the whole process. The two waits store their results in flags and are
    // asserted after the old handler is back, since a failed assertion returns at once and would
    // leave the recorder installed.
    const QtMessageHandler previous = qInstallMessageHandler(recordWebLog);
    view.load(QUrl(service.baseUrl() + QStringLiteral("/chatty")), URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 60);
    const bool ended = QTest::qWaitFor([&] { return delegate.ends() >= 1; }, kEngineWaitMs);
    bool marked = false;
    // Logs once more after the load, and its callback shows that the script has run. The trailing
    // 1 merely gives the script a result.
    view.engineView()->page()->runJavaScript(QStringLiteral("console.warn('kova-console-marker'); 1"),
                                             [&](const QVariant &) { marked = true; });
    const bool ran = QTest::qWaitFor([&] { return marked; }, kEngineWaitMs);
    qInstallMessageHandler(previous);
    view.setNavigationDelegate(nullptr);
    ASSERT_TRUE(ended);
    ASSERT_TRUE(ran);
    // The engine may log lines of its own, so the check looks for the marker and does not demand
    // an empty log.
    for (const QString &line : g_webLogLines)
        EXPECT_FALSE(line.contains(QStringLiteral("kova-console-marker")));
}

} // namespace

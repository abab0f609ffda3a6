// A program that links the web view but shows no page must not carry the
// page engine: neither its libraries nor the GL share context it needs.
// This program links KovaPlatformWeb only (never Qt WebEngine itself).
#include "platform/web/WebView.h"

#include "tests/service/LocalService.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QOpenGLContext>
#include <QTest>

namespace {

using namespace platform::web;
using kova::test::LocalService;
using kova::test::ScriptedAnswer;

// An upper bound only: the wait ends as soon as the navigation does.
constexpr int kEngineWaitMs = 60000;

// Searches the list of files that Linux has mapped into this process. A part of the name is
// enough, so directory and version suffix do not matter. If the list cannot be read the answer is
// false, which the later check for a loaded engine would expose.
bool mapped(const QByteArray &library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

struct EndCounter : WebViewNavigationDelegate
{
    void didFinishNavigation(WebView &) override { ++finished; }
    void didFailNavigation(WebView &, const platform::Error &error) override { failures.append(error); }
    int finished = 0;
    QList<platform::Error> failures;
};

TEST(WebEngineLoading, EngineAndGlShareContextArriveWithTheFirstWebViewWhichThenLoads)
{
    // These checks only mean something before the process has created its first web view, so no
    // earlier test in this program may create one.
    EXPECT_FALSE(mapped("libQt6WebEngineCore")) << "the engine was loaded at start";
    EXPECT_FALSE(mapped("libKovaPlatformWebEngine"));
    EXPECT_EQ(QOpenGLContext::globalShareContext(), nullptr) << "GL was set up at start";

    LocalService service{LocalService::Scheme::Http};
    service.enqueue(QStringLiteral("GET"), QStringLiteral("/page"),
                    ScriptedAnswer::text("<html><body>hello</body></html>", 200,
                                         QStringLiteral("text/html; charset=utf-8")));
    QWidget parent;
    parent.resize(320, 568);
    auto *view = new WebView(&parent);
    EndCounter delegate;
    view->setNavigationDelegate(&delegate);
    parent.show();

    EXPECT_TRUE(mapped("libQt6WebEngineCore"));
    EXPECT_NE(QOpenGLContext::globalShareContext(), nullptr);
    ASSERT_NE(view->engineView(), nullptr);

    view->load(QUrl(service.baseUrl() + QStringLiteral("/page")),
               URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 60);
    // A failure ends the wait as well, so a broken load is reported at once by the checks below
    // instead of after the full minute.
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.finished + delegate.failures.size() > 0; }, kEngineWaitMs));
    EXPECT_EQ(delegate.finished, 1);
    EXPECT_TRUE(delegate.failures.isEmpty());
    EXPECT_EQ(view->url(), QUrl(service.baseUrl() + QStringLiteral("/page")));
    // The delegate is declared after the parent and so destroyed first; without this the view
    // would outlive it while still holding its address.
    view->setNavigationDelegate(nullptr);
}

} // namespace

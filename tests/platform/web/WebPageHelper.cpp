// A program that opens one web page, settling the engine's sandbox before
// its application object exists as the app's start-up does, for the test
// that the sandbox never ends the program. Exit codes: 0 the page loaded,
// 3 it failed to load, 4 nothing came within a minute.

#include "platform/web/WebEngineSandbox.h"
#include "platform/web/WebView.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

using namespace platform::web;

class ExitOnLoadEnd : public WebViewNavigationDelegate
{
public:
    void didFinishNavigation(WebView &) override { QCoreApplication::exit(0); }
    void didFailNavigation(WebView &, const platform::Error &error) override
    {
        std::fprintf(stderr, "page failed: %s\n", qPrintable(error.description));
        QCoreApplication::exit(3);
    }
};

} // namespace

int main(int argc, char **argv)
{
    platform::web::WebEngineSandbox::prepare();
    QApplication app(argc, argv);
    ExitOnLoadEnd delegate;
    WebView view;
    view.setNavigationDelegate(&delegate);
    view.resize(320, 568);
    view.show();
    view.load(QUrl(QStringLiteral("data:text/html,<p>hello</p>")), URLRequestCachePolicy::ReloadIgnoringLocalCacheData, 60);
    QTimer::singleShot(60000, [] { QCoreApplication::exit(4); });
    const int result = app.exec();
    view.setNavigationDelegate(nullptr);
    return result;
}

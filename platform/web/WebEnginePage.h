#pragma once

#include "platform/foundation/Error.h"
#include "platform/web/WebViewNavigationDelegate.h"

#include <QUrl>

#include <optional>

class QWidget;
class QWebEngineView;

namespace platform::web {

// What a WebView asks of the page engine. The engine lives in its own module
// (libKovaPlatformWebEngine.so), loaded when the first web view is made, so a
// program that never shows a web page does not map the engine's libraries.
// Only types defined in headers cross the boundary.
class WebEngineClient
{
public:
    virtual ~WebEngineClient() = default;
    // Asked before any frame navigates.
    virtual NavigationActionPolicy decideNavigation(const NavigationAction &action) = 0;
    // The main frame's load ended: no error when the server answered (an
    // HTTP error page included), else why it could not be loaded. Loads that
    // were stopped are not reported.
    virtual void loadEnded(const std::optional<Error> &error) = 0;
};

class WebEnginePage
{
public:
    virtual ~WebEnginePage() = default;
    // The engine's view, a child of the parent given at creation (which
    // owns it); the same object as view(), as a plain widget.
    virtual QWidget *widget() const = 0;
    virtual QWebEngineView *view() const = 0;
    // `bypassCache` sends the no-cache request headers.
    virtual void load(const QUrl &url, bool bypassCache) = 0;
    virtual void stop() = 0;
    virtual QUrl url() const = 0;
};

// The module's one entry point: a page shown in a new child of `parent`,
// reporting to `client` (both outlive the page).
using CreateWebEnginePage = WebEnginePage *(*)(QWidget *parent, WebEngineClient *client);
inline constexpr const char *kCreateWebEnginePageSymbol = "kova_create_web_engine_page";
inline constexpr const char *kWebEngineModuleFile = "libKovaPlatformWebEngine.so";

} // namespace platform::web

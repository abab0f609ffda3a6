#pragma once

#include "platform/foundation/Error.h"
#include "platform/web/WebViewNavigationDelegate.h"

#include <QByteArrayList>
#include <QStringList>
#include <QUrl>

#include <functional>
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

    // Every navigation of the main frame, also those the page starts itself:
    // a start, then one finish or one failure. A navigation refused by the
    // policy, or otherwise aborted, fails with kWebViewErrorFrameLoadInterrupted.
    virtual void mainFrameNavigationStarted() {}
    virtual void mainFrameNavigationEnded(const std::optional<Error> &error) {}
    // 0...1 while the main frame loads.
    virtual void progressChanged(double progress) {}
    virtual void backForwardStateChanged() {}
    // A link or script asked for a new window; `action.url` is what it
    // would show. No window is made.
    virtual void newWindowRequested(const NavigationAction &action) {}
};

// How a page is set up, fixed at creation.
struct WebEnginePageOptions
{
    // A fresh off-the-record profile of the page's own (cookies, cache and
    // storage in memory only, dropped with the page); otherwise the engine's
    // shared default profile.
    bool ephemeralProfile = false;
    // A disk-backed profile by this name, with its storage and cache in
    // `persistentProfilePath` (an existing owner-only folder); one profile
    // object per name for the whole run. Ignored with ephemeralProfile.
    QString persistentProfileName;
    QString persistentProfilePath;
    // Custom schemes the app's callbacks use: registered with the engine
    // before its first page, served by a handler that answers nothing, so a
    // redirect to them reaches the navigation policy whole (fragment too).
    QStringList callbackSchemes;
    // Extra trusted roots (PEM): a page whose certificate chain leads to one
    // of them is accepted; every other certificate error refuses the page.
    QByteArrayList additionalCaCertificatesPem;
    // Whether scripts may open windows without the user's gesture.
    bool scriptsMayOpenWindows = true;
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

    virtual void reload() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;

    // Deletes the profile's cookies named in `names`, then calls `done`
    // on the main thread once the store has removed them.
    virtual void deleteCookies(const QStringList &names, std::function<void()> done) = 0;
};

// The module's one entry point: a page shown in a new child of `parent`,
// reporting to `client` (both outlive the page).
using CreateWebEnginePage = WebEnginePage *(*)(QWidget *parent, WebEngineClient *client,
                                               const WebEnginePageOptions &options);
inline constexpr const char *kCreateWebEnginePageSymbol = "kova_create_web_engine_page";
inline constexpr const char *kWebEngineModuleFile = "libKovaPlatformWebEngine.so";

} // namespace platform::web

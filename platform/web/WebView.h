#pragma once

#include "platform/dispatch/Clock.h"
#include "platform/web/WebEnginePage.h"
#include "platform/web/WebViewNavigationDelegate.h"

#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QWebEngineView;

namespace platform::web {

// How a load treats cached copies of the page. Values follow the phone
// platform's request cache policies.
//
// The engine keeps its own HTTP cache (the profile's); the policies reach it
// through request headers:
//  - ReloadIgnoringLocalCacheData sends "Cache-Control: no-cache" and
//    "Pragma: no-cache", which make the engine bypass its cache and go to
//    the server.
//  - ReturnCacheDataElseLoad sends no cache headers, so the engine answers
//    from its cache whatever it holds and may use, and loads the rest.
//    The engine offers no way to force a stale entry out of its cache, so a
//    page the server marked as not cacheable is loaded again.
enum class URLRequestCachePolicy {
    ReloadIgnoringLocalCacheData = 1,
    ReturnCacheDataElseLoad = 2,
};

// The error domain of the view's own failures (time-outs); failures of the
// engine carry its domains ("connection", "certificate", "internal", ...)
// and codes, with the description the app's network requests give the same
// failure (WebEngineErrors.h).
inline const QString kWebViewErrorDomain = QStringLiteral("web view");
inline constexpr int kWebViewErrorTimedOut = -1001;
inline constexpr int kWebViewErrorEngineUnavailable = -1002;
// A main-frame navigation that ended before it loaded: cancelled by the
// navigation policy, stopped, or replaced by another.
inline constexpr int kWebViewErrorFrameLoadInterrupted = 102;

// How a web view is set up, fixed at creation.
struct WebViewConfiguration
{
    // The view gets a fresh off-the-record profile of its own: cookies,
    // cache and storage live in memory and go with the view. Otherwise the
    // engine's shared default profile.
    bool ephemeralProfile = false;
    // A named profile kept on disk in the app's data folder
    // (Library/WebProfiles/<name>, owner-only), apart from every other
    // profile and shared by every view that names it in this run: its
    // cookies outlive the view and, when persistent, the program. Ignored
    // with ephemeralProfile.
    QString persistentProfileName;
    // Whether the page's scripts may open windows without the user's
    // gesture (window.open on a timer). Links and the user's own clicks
    // may still ask for one (didRequestNewWindow).
    bool scriptsMayOpenWindows = true;
};

// A web page inside the app. Navigations are put to the delegate before they
// happen; the end of each load of the main frame is reported once, as a
// finish or a failure. Main thread only.
//
// The view watches the user's input in the page: a mouse click or a key
// press arms it for kUserActionSeconds of the current clock, and the first
// main-frame navigation or new-window request decided meanwhile is told as
// userInitiated (and disarms it). As browsers treat a gesture, the arming
// lasts a few seconds: a slow page must not lose the click that led to it.
//
// The page's surface is named for screen readers by the page's title, else
// by the view's accessibleName.
//
// The page engine is loaded with the first WebView (see WebEnginePage.h).
// Should it be missing, the view stays empty and every load fails
// (kWebViewErrorEngineUnavailable).
class WebView : public QWidget, private WebEngineClient
{
public:
    explicit WebView(QWidget *parent = nullptr, const WebViewConfiguration &configuration = {});
    ~WebView() override;

    static constexpr double kUserActionSeconds = 5.0;

    // Registers a custom URL scheme on which the app receives callbacks
    // (a sign-in's redirect). Call it before the application object exists:
    // the engine takes schemes only before its first page. Navigations to
    // it reach the navigation delegate with the whole URL; nothing is ever
    // loaded from it. Navigations to any other scheme but http, https,
    // about, data and blob are refused, never handed to the desktop.
    static void registerCallbackScheme(const QString &scheme);
    static QStringList registeredCallbackSchemes();

    // Not owned; must outlive the view or be cleared first.
    void setNavigationDelegate(WebViewNavigationDelegate *delegate) { m_delegate = delegate; }
    WebViewNavigationDelegate *navigationDelegate() const { return m_delegate; }

    // Starts loading `url`, dropping any load under way (its end is not
    // reported). With no answer after `timeoutSeconds` of the current clock
    // the load is stopped and reported as failed (kWebViewErrorTimedOut).
    void load(const QUrl &url, URLRequestCachePolicy cachePolicy, double timeoutSeconds);
    void stopLoading();
    bool isLoading() const { return m_loading; }
    // The address the main frame shows (or is loading).
    QUrl url() const;

    // Loading progress of the main frame, 0...1.
    double estimatedProgress() const { return m_progress; }
    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();
    // Loads the current page again.
    void reload();

    // Deletes every cookie of the view's profile whose name is in `names`,
    // whatever its host, then calls `done` from the event loop. Cookies set
    // before the call, by earlier views or runs too, are gone when `done`
    // runs, so a load started there sends none of them. Without an engine
    // `done` still runs.
    void deleteCookies(const QStringList &names, std::function<void()> done);

    // Keeps the view the size of its parent widget while on.
    void setResizesWithParent(bool resizes);
    bool resizesWithParent() const { return m_resizesWithParent; }

    // The engine's view, for running scripts and reading the page; nullptr
    // when the engine could not be loaded.
    QWebEngineView *engineView() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    NavigationActionPolicy decideNavigation(const NavigationAction &action) override;
    void loadEnded(const std::optional<Error> &error) override;
    void mainFrameNavigationStarted() override;
    void mainFrameNavigationEnded(const std::optional<Error> &error) override;
    void progressChanged(double progress) override;
    void backForwardStateChanged() override;
    void newWindowRequested(const NavigationAction &action) override;
    void timedOut();
    void endLoad();
    void followParent();
    void watchUserInput(QObject *object);
    void nameSurface();
    // Whether the user's last input may count for this action; a main-frame
    // one takes it.
    bool takeUserAction(bool isMainFrame);

    std::unique_ptr<WebEnginePage> m_engine;
    WebViewNavigationDelegate *m_delegate = nullptr;
    std::shared_ptr<Timer> m_timeout;
    bool m_loading = false;
    bool m_resizesWithParent = false;
    double m_progress = 0;
    std::optional<double> m_userActionAt;
};

} // namespace platform::web

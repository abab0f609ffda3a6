#pragma once

#include "platform/foundation/Error.h"

#include <QUrl>

namespace platform::web {

class WebView;

// Why a navigation happens. A link the user activated is told apart from
// everything else (typed or programmatic loads, redirects, scripts).
enum class NavigationType { LinkActivated, FormSubmitted, BackForward, Reload, Other };

struct NavigationAction
{
    QUrl url;
    NavigationType type = NavigationType::Other;
    bool isMainFrame = true;
    // The user clicked or pressed a key in the view just before (see
    // WebView), and no other main-frame navigation or new window has taken
    // that input since. The engine's type cannot tell: it reports a
    // script's navigation (a scripted click, a timer) as a link too.
    bool userInitiated = false;
};

enum class NavigationActionPolicy { Cancel, Allow };

// Told about the navigations of a WebView; every call has a default that
// allows and ignores. Calls come on the main thread.
class WebViewNavigationDelegate
{
public:
    virtual ~WebViewNavigationDelegate() = default;

    // Asked before any frame navigates; Cancel leaves the page where it is.
    virtual NavigationActionPolicy decidePolicyForNavigationAction(WebView &, const NavigationAction &)
    {
        return NavigationActionPolicy::Allow;
    }
    // The main frame finished loading what the server sent (an HTTP error
    // page included: the server answered).
    virtual void didFinishNavigation(WebView &) {}
    // The main frame could not be loaded: no connection, a refused or broken
    // connection, or no answer within the load's time-out.
    virtual void didFailNavigation(WebView &, const platform::Error &) {}

    // Every navigation of the main frame, also those the page makes itself
    // (links, form posts, redirects, scripts): one start, then one finish or
    // one failure. A navigation the policy cancelled, or that was stopped,
    // fails with kWebViewErrorFrameLoadInterrupted.
    virtual void didStartProvisionalNavigation(WebView &) {}
    virtual void didFinishMainFrameNavigation(WebView &) {}
    virtual void didFailMainFrameNavigation(WebView &, const platform::Error &) {}
    // WebView::estimatedProgress() changed (0...1).
    virtual void didChangeEstimatedProgress(WebView &, double) {}
    // WebView::canGoBack() or canGoForward() may have changed.
    virtual void didChangeBackForwardState(WebView &) {}
    // A link or script asked for a new window (target=_blank, window.open);
    // none is made. `action.url` is the address it asked for.
    virtual void didRequestNewWindow(WebView &, const NavigationAction &) {}
};

} // namespace platform::web

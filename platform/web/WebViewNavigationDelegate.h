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
};

} // namespace platform::web

/*
 * Hands a URL to the installed handler when there is one, else to the desktop, and returns the
 * answer of whichever was called.
 */
#include "platform/ui/ExternalUrlOpener.h"

#include <QDesktopServices>

namespace platform::ui {

namespace {

ExternalUrlOpener::Handler &installedHandler()
{
    static ExternalUrlOpener::Handler installed;
    return installed;
}

} // namespace

bool ExternalUrlOpener::open(const QUrl &url)
{
    if (installedHandler())
        return installedHandler()(url);
    return QDesktopServices::openUrl(url);
}

void ExternalUrlOpener::setHandlerForTesting(Handler handler)
{
    installedHandler() = std::move(handler);
}

} // namespace platform::ui

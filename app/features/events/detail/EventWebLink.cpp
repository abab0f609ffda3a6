/*
 * Hands web links to the app's URL opener; the text form trims and strictly parses its input, then
 * goes through the same check as the URL form.
 */
#include "app/features/events/detail/EventWebLink.h"

#include "app/services/network/UrlOpener.h"

#include "platform/text/WebAddressDetector.h"

namespace EventWebLink {

bool open(const QUrl &url)
{
    if (!url.isValid() || !platform::ui::isOpenableWebAddress(url))
        return false;
    return UrlOpener::current()->openURL(url);
}

bool open(const QString &link)
{
    return open(QUrl(link.trimmed(), QUrl::StrictMode));
}

} // namespace EventWebLink

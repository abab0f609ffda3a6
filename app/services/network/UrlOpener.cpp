/*
 * Keeps one shared opener for the process and creates the desktop one on demand.
 */
#include "app/services/network/UrlOpener.h"

#include "platform/ui/ExternalUrlOpener.h"

namespace {

class DesktopUrlOpener : public UrlOpener
{
public:
    bool openURL(const QUrl &url) override { return platform::ui::ExternalUrlOpener::open(url); }
};

std::shared_ptr<UrlOpener> &installed()
{
    static std::shared_ptr<UrlOpener> opener;
    return opener;
}

} // namespace

std::shared_ptr<UrlOpener> UrlOpener::current()
{
    auto &opener = installed();
    if (!opener)
        opener = std::make_shared<DesktopUrlOpener>();
    return opener;
}

// A null pointer is simply stored; the next current() call finds it and makes a new desktop
// opener.
void UrlOpener::setCurrent(std::shared_ptr<UrlOpener> opener)
{
    installed() = std::move(opener);
}

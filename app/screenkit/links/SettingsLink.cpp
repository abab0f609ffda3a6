/*
 * Sends a request to change a permission to the installed opener, or selects the Settings tab of
 * the key window when no opener is set.
 */
#include "app/screenkit/links/SettingsLink.h"

#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"

namespace SettingsLink {

namespace {

constexpr int kSettingsTabIndex = 4;

Opener &installedOpener()
{
    static Opener opener;
    return opener;
}

} // namespace

bool openForPermission(int deniedPermissionType)
{
    // An installed opener's false is final; the tab is not tried after it.
    if (installedOpener())
        return installedOpener()(deniedPermissionType);
    return openSettingsUrl();
}

void setOpener(Opener opener)
{
    installedOpener() = std::move(opener);
}

bool openSettingsUrl()
{
    platform::ui::Window *window = platform::ui::Window::keyWindow();
    if (!window)
        return false;
    auto *tabs = dynamic_cast<platform::ui::TabBarController *>(window->rootViewController().get());
    // Index 4 needs at least five tabs.
    if (!tabs || tabs->viewControllers().size() <= kSettingsTabIndex)
        return false;
    tabs->setSelectedIndex(kSettingsTabIndex);
    return true;
}

} // namespace SettingsLink

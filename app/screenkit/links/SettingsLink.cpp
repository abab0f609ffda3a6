#include "app/services/SettingsLink.h"

#include "app/services/Global.h"

namespace SettingsLink {

namespace {
Opener &installedOpener()
{
    static Opener opener;
    return opener;
}
} // namespace

bool openForPermission(int deniedPermissionType)
{
    if (installedOpener())
        return installedOpener()(deniedPermissionType);
    return Global::openSettingsUrl();
}

void setOpener(Opener opener)
{
    installedOpener() = std::move(opener);
}

} // namespace SettingsLink

#include "platform/app/Device.h"

namespace platform {

namespace {
QString &overriddenIdentifier()
{
    static QString identifier;
    return identifier;
}
} // namespace

QString Device::sysInfoByName(const QString &name)
{
    if (name == QLatin1String("hw.machine"))
        return modelIdentifier();
    return {};
}

QString Device::modelIdentifier()
{
    const QString &identifier = overriddenIdentifier();
    return identifier.isEmpty() ? kDesktopModelIdentifier : identifier;
}

void Device::setModelIdentifier(const QString &identifier)
{
    overriddenIdentifier() = identifier;
}

} // namespace platform

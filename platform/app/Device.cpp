/*
 * Answers what model and system version the app sees. Each answer comes from a process-wide
 * override string when one is set, and otherwise from a default: a fixed model name, or what
 * QSysInfo reports.
 */
#include "platform/app/Device.h"

#include <QSysInfo>

namespace platform {

namespace {
// Built on first use, so it is ready even for a call during static initialisation. The setter
// assigns through the returned reference.
QString &overriddenIdentifier()
{
    static QString identifier;
    return identifier;
}
QString &overriddenSystemVersion()
{
    static QString version;
    return version;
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

QString Device::systemVersion()
{
    if (!overriddenSystemVersion().isEmpty())
        return overriddenSystemVersion();
    const QString product = QSysInfo::productVersion();
    // QSysInfo says "unknown" when it cannot tell, so that word is treated like an empty text.
    if (!product.isEmpty() && product != QLatin1String("unknown"))
        return product;
    return QSysInfo::kernelVersion();
}

void Device::setSystemVersion(const QString &version)
{
    overriddenSystemVersion() = version;
}

} // namespace platform

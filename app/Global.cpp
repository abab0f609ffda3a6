#include "app/Global.h"

#include "app/AppSettings.h"
#include "app/kovaAppDelegate.h"
#include "app/coaching/AppData.h"
#include "app/foundation/DictionarySafeRead.h"
#include "app/network/DeviceIdentifier.h"

#include "platform/network/Reachability.h"

QString Global::appName()
{
    return kovaAppDelegate::shared().appData()->valueForKey(QStringLiteral("app_name"));
}

QString Global::appDisplayName()
{
    return QString(appName()).replace(QLatin1Char('-'), QLatin1Char(' '));
}

QString Global::appNameWithTrademark()
{
    return appDisplayName() + QStringLiteral("\u00AE");
}

bool Global::isServiceSuccess(const QVariant &answer)
{
    if (answer.typeId() != QMetaType::QVariantMap)
        return false;
    return DictionarySafeRead::safeObjectForKey(answer.toMap(), QStringLiteral("success"), false).toBool();
}

bool Global::isOnline()
{
    // Asked at the moment of the call; nobody listens for changes.
    // Kept for the life of the process (never torn down after the
    // application object).
    static const auto *reachability =
        new platform::Reachability(AppSettings::stringValue(AppSettings::kReachabilityHost));
    return reachability->isReachable();
}

QString Global::identifierForVendorString()
{
    const QString identifier = DeviceIdentifier::identifierForVendor();
    return identifier.isEmpty() ? QStringLiteral("NONE") : identifier;
}

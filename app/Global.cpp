#include "app/Global.h"

#include "app/AppSettings.h"
#include "app/foundation/DictionarySafeRead.h"
#include "app/network/DeviceIdentifier.h"

#include "platform/codec/PropertyList.h"
#include "platform/foundation/Bundle.h"
#include "platform/network/Reachability.h"

#include <QFile>

namespace {

// The app texts of this edition. The app texts model takes this over once it
// exists; until then the one text the shell needs is read here.
QString appTextForKey(const QString &key)
{
    const QString path = platform::Bundle::main().pathForResource(
        QStringLiteral("appData-5k"), QStringLiteral("plist"), QStringLiteral("assets/data"));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    const std::optional<QVariant> texts = platform::PropertyList::parse(file.readAll());
    return texts ? texts->toMap().value(key).toString() : QString();
}

} // namespace

QString Global::appName()
{
    static const QString name = appTextForKey(QStringLiteral("app_name"));
    return name;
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

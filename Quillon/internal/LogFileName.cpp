/*
 * Derives a log file's base name from the bundle's name, with a fixed fallback and a fixed ending.
 */
#include "Quillon/internal/LogFileName.h"

#include "platform/foundation/Bundle.h"

namespace quillon::detail {

QString logFileNameFor(const platform::Bundle &bundle)
{
    const QVariant value = bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleName"));
    QString name = QStringLiteral("AppName");
    // Any plain value is written as text; containers are not names.
    if (value.isValid() && value.canConvert<QString>() && value.typeId() != QMetaType::QVariantMap
        && value.typeId() != QMetaType::QVariantList) {
        name = value.toString();
    }
    // A slash would split the name into folders, and a NUL would end the path early in system
    // calls. A bundle named A/B gives A_B_iOS_security.log.
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.replace(QChar(0), QLatin1Char('_'));
    return name + QStringLiteral("_iOS_security.log");
}

} // namespace quillon::detail

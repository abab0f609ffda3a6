/*
 * Builds a resource path from a locale identifier, reads the JSON there and gives back its string
 * entries, or nullopt at the first step that fails.
 */
#include "MovaraMFA/MovaraMFAStrings.h"

#include "platform/codec/Json.h"

#include <QFile>

namespace movaramfa {

std::optional<QMap<QString, QString>> loadMovaraMFAStrings(const QString &localeIdentifier)
{
    // The identifier has to stay a single path component; a slash would lead into another folder.
    if (localeIdentifier.isEmpty() || localeIdentifier.contains(QLatin1Char('/')))
        return std::nullopt;
    QFile file(QStringLiteral(":/MovaraMFA/MovaraMFAStrings.bundle/%1.lproj/Localizable.strings").arg(localeIdentifier));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QVariant> parsed = platform::Json::parse(file.readAll());
    if (!parsed || parsed->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    QMap<QString, QString> strings;
    const QVariantMap map = parsed->toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // A value that is not a string is skipped and the other entries are kept.
        if (it.value().typeId() == QMetaType::QString)
            strings.insert(it.key(), it.value().toString());
    }
    return strings;
}

} // namespace movaramfa

/*
 * Sorts class names into built-in families, a mutable class counting as its immutable one, and
 * builds the class list for a name.
 */
#include "platform/archive/ArchiveFormat.h"

namespace platform::ArchiveFormat {

QString builtinFamily(const QString &className)
{
    if (className == kString || className == QLatin1String("NSMutableString"))
        return kString;
    if (className == kArray || className == QLatin1String("NSMutableArray"))
        return kArray;
    if (className == kDictionary || className == QLatin1String("NSMutableDictionary"))
        return kDictionary;
    if (className == kData || className == QLatin1String("NSMutableData"))
        return kData;
    if (className == kDate)
        return kDate;
    // Empty means the name belongs to no built-in family.
    return {};
}

QStringList builtinClassChain(const QString &className)
{
    // NSMutableArray gives {NSMutableArray, NSObject}: the name stays as passed, and its family is
    // not added.
    return {className, QStringLiteral("NSObject")};
}

} // namespace platform::ArchiveFormat

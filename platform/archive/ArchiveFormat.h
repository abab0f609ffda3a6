#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// Names and limits of the keyed-archive format shared by the archiver and the
// unarchiver.
namespace platform::ArchiveFormat {

inline const QString kArchiverKey = QStringLiteral("$archiver");
inline const QString kArchiverName = QStringLiteral("NSKeyedArchiver");
inline const QString kVersionKey = QStringLiteral("$version");
constexpr qint64 kVersion = 100000;
inline const QString kTopKey = QStringLiteral("$top");
inline const QString kObjectsKey = QStringLiteral("$objects");
inline const QString kNull = QStringLiteral("$null");
inline const QString kClassKey = QStringLiteral("$class");
inline const QString kClassNameKey = QStringLiteral("$classname");
inline const QString kClassesKey = QStringLiteral("$classes");
inline const QString kTimeKey = QStringLiteral("NS.time");
inline const QString kObjectsField = QStringLiteral("NS.objects");
inline const QString kKeysField = QStringLiteral("NS.keys");
inline const QString kStringField = QStringLiteral("NS.string");
inline const QString kDataField = QStringLiteral("NS.data");

// The class names a caller allows for the values the format knows itself.
// Mutable variants (NSMutableArray, ...) belong to the same names.
inline const QString kString = QStringLiteral("NSString");
inline const QString kNumber = QStringLiteral("NSNumber");
inline const QString kDate = QStringLiteral("NSDate");
inline const QString kData = QStringLiteral("NSData");
inline const QString kArray = QStringLiteral("NSArray");
inline const QString kDictionary = QStringLiteral("NSDictionary");

// The name a built-in class is allowed under ("NSMutableArray" -> "NSArray"),
// or an empty string for any other class.
QString builtinFamily(const QString &className);

// The class chain the archiver records for a built-in class.
QStringList builtinClassChain(const QString &className);

} // namespace platform::ArchiveFormat

namespace platform {

// Bounds on what a decoder accepts; the defaults leave room for every archive
// the app writes while keeping hostile input cheap to refuse.
struct ArchiveLimits
{
    qsizetype maxBytes = 16 * 1024 * 1024;   // size of the archive data
    qsizetype maxObjects = 200'000;          // entries of "$objects"
    int maxDepth = 64;                       // object nesting below "$top"
    qint64 maxVisits = 1'000'000;            // objects decoded in total, shared ones counted each time
};

} // namespace platform

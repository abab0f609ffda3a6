#pragma once

#include "platform/archive/ArchivableObject.h"
#include "platform/archive/ArchiveFormat.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QVariant>

#include <optional>
#include <vector>

namespace platform {

// Writes an object graph as a keyed archive: a binary property list with
// "$archiver", "$version", "$top" (the keys encoded at the top level) and
// "$objects" (index 0 "$null", then every object once, referenced by UID).
//
// Values given to encodeObject: QString (NSString), bool and integers and
// floating point (NSNumber), QDateTime (NSDate), QByteArray (NSData),
// QVariantList (NSArray), QVariantMap (NSDictionary), ArchivableObjectPtr (the
// object's own class) and an invalid QVariant (nil). Any other value, a nil
// inside an array or dictionary, an object that contains itself or nesting
// deeper than ArchiveLimits::maxDepth makes the archive fail: finishEncoding()
// answers nullopt, so nothing the unarchiver would refuse is ever written.
class KeyedArchiver
{
public:
    KeyedArchiver();

    void encodeObject(const QVariant &value, const QString &key);
    void encodeObject(const ArchivableObjectPtr &object, const QString &key);
    void encodeString(const QString &value, const QString &key);
    void encodeDate(const QDateTime &value, const QString &key);
    void encodeData(const QByteArray &value, const QString &key);

    // Scalars go inline into the current object, as the keyed archiver does.
    void encodeInt(qint64 value, const QString &key);
    void encodeBool(bool value, const QString &key);
    void encodeDouble(double value, const QString &key);
    void encodeFloat(float value, const QString &key);

    // The archive bytes; nullopt when anything could not be encoded. Ends the
    // archiver's use: later calls answer nullopt.
    std::optional<QByteArray> finishEncoding();

    // One value under one top-level key.
    static std::optional<QByteArray> archivedData(const QVariant &root, const QString &key = QStringLiteral("root"));

private:
    qint64 objectUid(const QVariant &value);
    qint64 customObjectUid(const ArchivableObjectPtr &object);
    qint64 classUid(const QStringList &chain);
    qint64 appendObject(const QVariant &object);
    void setField(const QString &key, const QVariant &value);

    QVariantList m_objects;
    std::vector<QVariantMap> m_frames;                  // [0] is "$top", then the objects being written
    QHash<QString, qint64> m_classUids;
    QHash<QString, qint64> m_stringUids;
    QHash<const ArchivableObject *, qint64> m_objectUids;   // finished objects, written once
    QHash<const ArchivableObject *, bool> m_inProgress;
    int m_depth = 0;
    bool m_failed = false;
    bool m_finished = false;
};

} // namespace platform

/*
 * Flattens a graph of values into one object table and serializes it as a binary property list. An
 * encodeObject call turns its value into a table index through objectUid, which recurses into
 * collections and custom objects, and stores that index as a UID in the top frame of m_frames. A
 * custom object's encode() calls back into the same archiver, so its fields collect in a frame of
 * their own until customObjectUid moves them into the table. Failures only set m_failed along the
 * way, and finishEncoding then withholds the whole archive.
 */
#include "platform/archive/KeyedArchiver.h"

#include "platform/codec/PropertyList.h"
#include "platform/foundation/VariantTypes.h"

#include <cmath>

namespace platform {

using namespace ArchiveFormat;

namespace {

// The PlistUid wrapper is what tells a reference from a plain integer field when the archive is
// read back.
QVariant uid(qint64 index)
{
    return QVariant::fromValue(PlistUid{quint64(index)});
}

// Seconds since 2001-01-01T00:00:00Z, the archive's date origin.
constexpr qint64 kReferenceDateMSecs = 978'307'200'000;

} // namespace

KeyedArchiver::KeyedArchiver()
{
    // Entry 0 has to be the null marker, because objectUid answers 0 for nil.
    m_objects.append(kNull);
    m_frames.emplace_back();
}

void KeyedArchiver::setField(const QString &key, const QVariant &value)
{
    if (m_finished)
        return;
    m_frames.back().insert(key, value);
}

void KeyedArchiver::encodeObject(const QVariant &value, const QString &key)
{
    if (m_finished)
        return;
    // objectUid may push and pop frames for nested objects, but it returns with the stack as it
    // was, so the key lands in the object that made this call.
    setField(key, uid(objectUid(value)));
}

void KeyedArchiver::encodeObject(const ArchivableObjectPtr &object, const QString &key)
{
    encodeObject(object ? QVariant::fromValue(object) : QVariant(), key);
}

void KeyedArchiver::encodeString(const QString &value, const QString &key)
{
    encodeObject(QVariant(value), key);
}

void KeyedArchiver::encodeDate(const QDateTime &value, const QString &key)
{
    // An invalid date becomes nil here, whereas one passed to encodeObject as a plain QVariant
    // fails the archive.
    encodeObject(value.isValid() ? QVariant(value) : QVariant(), key);
}

void KeyedArchiver::encodeData(const QByteArray &value, const QString &key)
{
    encodeObject(QVariant(value), key);
}

void KeyedArchiver::encodeInt(qint64 value, const QString &key)
{
    setField(key, value);
}

void KeyedArchiver::encodeBool(bool value, const QString &key)
{
    setField(key, value);
}

void KeyedArchiver::encodeDouble(double value, const QString &key)
{
    setField(key, value);
}

void KeyedArchiver::encodeFloat(float value, const QString &key)
{
    setField(key, double(value));
}

qint64 KeyedArchiver::appendObject(const QVariant &object)
{
    m_objects.append(object);
    return m_objects.size() - 1;
}

qint64 KeyedArchiver::classUid(const QStringList &chain)
{
    const QString name = chain.first();
    // Only the first name is the lookup key, so a later chain that starts with the same name
    // reuses the entry recorded first.
    if (const auto found = m_classUids.constFind(name); found != m_classUids.constEnd())
        return *found;
    const qint64 index = appendObject(QVariantMap{{kClassNameKey, name}, {kClassesKey, chain}});
    m_classUids.insert(name, index);
    return index;
}

qint64 KeyedArchiver::objectUid(const QVariant &value)
{
    if (!value.isValid())
        return 0;
    // Matches the reader's limit: a top-level object has m_depth 0 here and depth 1 there, so with
    // a limit of 64 the last level both accept is m_depth 63.
    if (m_depth >= ArchiveLimits{}.maxDepth) {
        m_failed = true;
        return 0;
    }
    if (value.metaType() == QMetaType::fromType<ArchivableObjectPtr>())
        return customObjectUid(value.value<ArchivableObjectPtr>());
    if (isNumber(value)) {
        // Same wire form as the PropertyList codec reads back: bool stays bool,
        // float widens to double.
        if (value.typeId() == QMetaType::Float)
            return appendObject(double(value.toFloat()));
        return appendObject(value);
    }
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString text = value.toString();
        if (const auto found = m_stringUids.constFind(text); found != m_stringUids.constEnd())
            return *found;
        const qint64 index = appendObject(text);
        m_stringUids.insert(text, index);
        return index;
    }
    case QMetaType::QByteArray:
        return appendObject(value.toByteArray());
    case QMetaType::QDateTime: {
        const QDateTime date = value.toDateTime();
        if (!date.isValid()) {
            m_failed = true;
            return 0;
        }
        // Half a second past the first second of 2001 is 978307201500 ms, which gives 1500 /
        // 1000.0 = 1.5. Earlier dates come out negative.
        const double seconds = double(date.toMSecsSinceEpoch() - kReferenceDateMSecs) / 1000.0;
        const qint64 cls = classUid(builtinClassChain(kDate));
        return appendObject(QVariantMap{{kClassKey, uid(cls)}, {kTimeKey, seconds}});
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        ++m_depth;
        QVariantList members;
        for (const QVariant &item : value.toList()) {
            if (!item.isValid())
                m_failed = true;   // arrays cannot hold nil
            // Equal strings share an entry. Archiving the list "a", "a" on its own puts the string
            // at 1, the class at 2 and the array at 3, with both members holding UID 1.
            members.append(uid(objectUid(item)));
        }
        --m_depth;
        const qint64 cls = classUid(builtinClassChain(kArray));
        return appendObject(QVariantMap{{kClassKey, uid(cls)}, {kObjectsField, members}});
    }
    case QMetaType::QVariantMap: {
        ++m_depth;
        QVariantList keys;
        QVariantList members;
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (!it.value().isValid())
                m_failed = true;
            // Keys and members grow in step, since the reader pairs them by position.
            keys.append(uid(objectUid(it.key())));
            members.append(uid(objectUid(it.value())));
        }
        --m_depth;
        const qint64 cls = classUid(builtinClassChain(kDictionary));
        return appendObject(QVariantMap{{kClassKey, uid(cls)}, {kKeysField, keys}, {kObjectsField, members}});
    }
    default:
        m_failed = true;
        return 0;
    }
}

qint64 KeyedArchiver::customObjectUid(const ArchivableObjectPtr &object)
{
    if (!object)
        return 0;
    const ArchivableObject *identity = object.get();
    // Objects are recognized by address, not by content: two equal objects get two entries, and
    // the caller has to keep them alive while the archiver is in use.
    if (const auto found = m_objectUids.constFind(identity); found != m_objectUids.constEnd())
        return *found;
    const QStringList chain = object->archiveClassNames();
    if (chain.isEmpty() || chain.first().isEmpty() || m_inProgress.contains(identity)) {
        // A nameless class cannot be read back; an object inside itself is a
        // cycle the unarchiver refuses.
        m_failed = true;
        return 0;
    }
    const qint64 index = appendObject(QVariant());   // placeholder, keeps parents before children
    m_inProgress.insert(identity, true);
    m_frames.emplace_back();
    ++m_depth;
    object->encode(*this);
    --m_depth;
    QVariantMap fields = std::move(m_frames.back());
    m_frames.pop_back();
    m_inProgress.remove(identity);
    // The class goes in after encode() has run, so a field of the same name written by the object
    // cannot replace it.
    fields.insert(kClassKey, uid(classUid(chain)));
    m_objects[index] = fields;
    // Recorded only once complete, so a reference met during encode() reaches the m_inProgress
    // test above instead of being shared.
    m_objectUids.insert(identity, index);
    return index;
}

std::optional<QByteArray> KeyedArchiver::finishEncoding()
{
    // More than one frame means an object's encode() is still running and "$top" is incomplete.
    if (m_finished || m_failed || m_frames.size() != 1)
        return std::nullopt;
    m_finished = true;
    const QVariantMap archive{
        {kArchiverKey, kArchiverName},
        {kVersionKey, kVersion},
        {kTopKey, m_frames.front()},
        {kObjectsKey, m_objects},
    };
    return PropertyList::serialize(archive, PropertyList::Format::Binary);
}

std::optional<QByteArray> KeyedArchiver::archivedData(const QVariant &root, const QString &key)
{
    KeyedArchiver archiver;
    archiver.encodeObject(root, key);
    return archiver.finishEncoding();
}

} // namespace platform

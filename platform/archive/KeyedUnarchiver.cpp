/*
 * Turns the bytes of a keyed archive back into values on demand. The constructor parses the
 * property list and checks its outline; after that, decode calls read fields of the top frame of
 * m_frames, which is "$top" at first. Object fields pass through decodeUid, which checks range,
 * depth, work and cycles, and then, for entries with a class, decodeInstance. That recurses
 * through decodeReference for collection members or runs a registered decoder on a new frame, so
 * classes must be registered before the call that reaches them. A refused object comes back as an
 * invalid QVariant, and m_error keeps the first cause.
 */
#include "platform/archive/KeyedUnarchiver.h"

#include "platform/codec/PropertyList.h"

#include <cmath>
#include <limits>

namespace platform {

using namespace ArchiveFormat;

namespace {

// Has to equal the constant of the same name in KeyedArchiver.cpp, or dates shift between writing
// and reading.
constexpr qint64 kReferenceDateMSecs = 978'307'200'000;
// Dates further than this from 2001 (about 100 000 years) are not dates.
constexpr double kMaxDateSeconds = 3.2e12;

bool isUid(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<PlistUid>();
}

bool isNumber(const QVariant &value)
{
    const int type = value.typeId();
    return type == QMetaType::LongLong || type == QMetaType::ULongLong || type == QMetaType::Double
        || type == QMetaType::Bool;
}

// An inline number as a double, when it is one of the integer or real kinds.
std::optional<double> realOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return double(value.toLongLong());
    case QMetaType::ULongLong:
        return double(value.toULongLong());
    case QMetaType::Double:
        return value.toDouble();
    // Bool ends up here too, so decodeDouble reads 0.0 for a stored true.
    default:
        return std::nullopt;
    }
}

std::optional<qint64> integerOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::ULongLong: {
        const quint64 unsignedValue = value.toULongLong();
        // A value such as 9223372036854775808 is one past the signed maximum and would turn
        // negative in the cast.
        if (unsignedValue > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(unsignedValue);
    }
    case QMetaType::Double: {
        // Truncated like the platform's coder; values outside the range, NaN
        // and infinities are not integers.
        const double real = value.toDouble();
        // The bound is 2^63, which a double holds exactly. It is one more than the largest qint64,
        // hence >= above, while -2^63 itself still fits, hence < below. Inside the range the
        // fraction is dropped, so -2.9 gives -2.
        if (!std::isfinite(real) || real >= 9.2233720368547758e18 || real < -9.2233720368547758e18)
            return std::nullopt;
        return qint64(real);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

KeyedUnarchiver::KeyedUnarchiver(const QByteArray &data, const ArchiveLimits &limits)
    : m_limits(limits)
{
    m_frames.push_back(Frame{});
    if (data.isEmpty() || data.size() > m_limits.maxBytes) {
        refuse(NotAnArchive, QStringLiteral("archive is empty or too large"));
        return;
    }
    const auto parsed = PropertyList::parse(data);
    const QVariantMap root = parsed ? parsed->toMap() : QVariantMap();
    const QVariant objects = root.value(kObjectsKey);
    const QVariant top = root.value(kTopKey);
    if (!parsed || parsed->typeId() != QMetaType::QVariantMap
        || root.value(kArchiverKey) != QVariant(kArchiverName)
        || root.value(kVersionKey) != QVariant(kVersion)
        || top.typeId() != QMetaType::QVariantMap
        || objects.typeId() != QMetaType::QVariantList) {
        refuse(NotAnArchive, QStringLiteral("not a keyed archive"));
        return;
    }
    m_objects = objects.toList();
    // UID 0 is read as nil without looking at the table, so the first entry must really be the
    // null marker.
    if (m_objects.isEmpty() || m_objects.size() > m_limits.maxObjects || m_objects.first() != QVariant(kNull)) {
        m_objects.clear();
        refuse(NotAnArchive, QStringLiteral("object table is empty, too large or lacks $null"));
        return;
    }
    m_frames.front().fields = top.toMap();
    // One flag per table entry, indexed by UID; the range check in decodeUid keeps the index
    // within it.
    m_onPath.assign(size_t(m_objects.size()), false);
    m_valid = true;
}

void KeyedUnarchiver::registerClass(const QString &className, ClassDecoder decoder)
{
    m_decoders.insert(className, std::move(decoder));
}

QVariant KeyedUnarchiver::refuse(ErrorCode code, const QString &description)
{
    // The first error is kept because later ones often follow from it: a decoder that gives up
    // over a refused member would otherwise hide the member's own error.
    if (!m_error)
        m_error = Error::make(kErrorDomain, code, description);
    return {};
}

bool KeyedUnarchiver::containsValueForKey(const QString &key) const
{
    // A field that holds a nil reference counts as present, although decoding it gives an invalid
    // QVariant.
    return m_valid && m_frames.back().fields.contains(key);
}

QVariant KeyedUnarchiver::inlineValue(const QString &key) const
{
    if (!m_valid)
        return {};
    return m_frames.back().fields.value(key);
}

QVariant KeyedUnarchiver::decodeObjectOfClasses(const QSet<QString> &allowed, const QString &key)
{
    const QVariant reference = inlineValue(key);
    if (!isUid(reference))
        return {};   // missing, or an inline value where an object belongs
    // "$top" has depth 0, so the objects it refers to are at depth 1.
    return decodeUid(reference.value<PlistUid>().value, allowed, m_frames.back().depth + 1);
}

QVariant KeyedUnarchiver::decodeReference(const QVariant &reference, const QSet<QString> &allowed, int depth)
{
    if (!isUid(reference))
        return refuse(BrokenReference, QStringLiteral("member is not a reference"));
    const quint64 uid = reference.value<PlistUid>().value;
    // A nil field is legal and reads as missing without an error, but collections cannot hold nil,
    // so UID 0 is refused here before decodeUid can pass over it silently.
    if (uid == 0)
        return refuse(BrokenReference, QStringLiteral("nil member of a collection"));
    return decodeUid(uid, allowed, depth);
}

QVariant KeyedUnarchiver::decodeUid(quint64 uid, const QSet<QString> &allowed, int depth)
{
    if (uid == 0 || m_exhausted)
        return {};
    if (uid >= quint64(m_objects.size()))
        return refuse(BrokenReference, QStringLiteral("reference out of range"));
    if (depth > m_limits.maxDepth)
        return refuse(TooDeep, QStringLiteral("objects nested too deeply"));
    // A shared object is decoded again for each reference to it, so a small table can ask for a
    // great deal of work. With 20 arrays where each lists the next one twice, the total is 2^20 -
    // 1 = 1048575 visits, more than the default limit of 1000000.
    if (++m_visits > m_limits.maxVisits) {
        m_exhausted = true;
        return refuse(TooMuchWork, QStringLiteral("archive takes too much work to decode"));
    }
    if (m_onPath[uid])
        return refuse(Cycle, QStringLiteral("object refers back to itself"));

    const QVariant &object = m_objects.at(qsizetype(uid));
    // Strings, numbers and data can stand in the table without a class entry, so their kind is
    // checked against the allow-list by its built-in name.
    if (object.typeId() == QMetaType::QString) {
        if (!allowed.contains(kString))
            return refuse(DisallowedClass, QStringLiteral("NSString not allowed"));
        return object;
    }
    if (isNumber(object)) {
        if (!allowed.contains(kNumber))
            return refuse(DisallowedClass, QStringLiteral("NSNumber not allowed"));
        return object;
    }
    if (object.typeId() == QMetaType::QByteArray) {
        if (!allowed.contains(kData))
            return refuse(DisallowedClass, QStringLiteral("NSData not allowed"));
        return object;
    }
    if (object.typeId() != QMetaType::QVariantMap)
        return refuse(BrokenReference, QStringLiteral("reference to something that is not an object"));

    // The flag is set only while this object is being decoded. It must be cleared afterwards, or a
    // second, legal reference to a shared object would be reported as a cycle.
    m_onPath[uid] = true;
    QVariant decoded = decodeInstance(uid, object.toMap(), allowed, depth);
    m_onPath[uid] = false;
    return decoded;
}

// Reads only the class's own name. The chain in "$classes" is not consulted, so allowing a
// superclass does not admit its subclasses.
std::optional<QString> KeyedUnarchiver::classNameOf(const QVariantMap &instance)
{
    const QVariant reference = instance.value(kClassKey);
    if (!isUid(reference))
        return std::nullopt;
    const quint64 uid = reference.value<PlistUid>().value;
    if (uid == 0 || uid >= quint64(m_objects.size()))
        return std::nullopt;
    const QVariant cls = m_objects.at(qsizetype(uid));
    if (cls.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant name = cls.toMap().value(kClassNameKey);
    if (name.typeId() != QMetaType::QString || name.toString().isEmpty())
        return std::nullopt;
    return name.toString();
}

QVariant KeyedUnarchiver::decodeInstance(quint64 uid, const QVariantMap &instance, const QSet<QString> &allowed, int depth)
{
    const auto className = classNameOf(instance);
    if (!className)
        return refuse(BrokenReference, QStringLiteral("object without a usable class"));
    const QString family = builtinFamily(*className);
    // A class passes under its exact name or its built-in family: NSMutableArray is accepted when
    // the list has NSArray, while a class outside the families needs its own name listed.
    if (!allowed.contains(*className) && (family.isEmpty() || !allowed.contains(family)))
        return refuse(DisallowedClass, QStringLiteral("class %1 not allowed").arg(*className));

    if (family == kDate) {
        const QVariant time = instance.value(kTimeKey);
        const auto seconds = realOf(time);
        if (!seconds || !std::isfinite(*seconds) || std::abs(*seconds) > kMaxDateSeconds)
            return refuse(BrokenReference, QStringLiteral("date without a usable time"));
        // Rounding recovers the whole millisecond from the stored fraction: 1.5 becomes 1500 and
        // the result is 978307201500 ms. The bound checked above keeps this sum far inside qint64.
        return QDateTime::fromMSecsSinceEpoch(kReferenceDateMSecs + std::llround(*seconds * 1000.0), Qt::UTC);
    }
    // The archiver writes strings bare; this branch accepts the form that wraps the text in an
    // object with a class.
    if (family == kString) {
        const QVariant text = instance.value(kStringField);
        if (text.typeId() != QMetaType::QString)
            return refuse(BrokenReference, QStringLiteral("string object without text"));
        return text;
    }
    if (family == kData) {
        const QVariant bytes = instance.value(kDataField);
        if (bytes.typeId() != QMetaType::QByteArray)
            return refuse(BrokenReference, QStringLiteral("data object without bytes"));
        return bytes;
    }
    if (family == kArray) {
        const QVariant members = instance.value(kObjectsField);
        if (members.typeId() != QMetaType::QVariantList)
            return refuse(BrokenReference, QStringLiteral("array without members"));
        QVariantList list;
        for (const QVariant &member : members.toList()) {
            // Members are held to the same allow-list as the array, so a list of strings needs
            // both NSArray and NSString allowed.
            QVariant value = decodeReference(member, allowed, depth + 1);
            if (!value.isValid())
                return {};   // the member's refusal is recorded; a partial array is no array
            list.append(std::move(value));
        }
        return list;
    }
    if (family == kDictionary) {
        const QVariant keys = instance.value(kKeysField);
        const QVariant members = instance.value(kObjectsField);
        // The sizes must match because the loop below uses one index for both lists.
        if (keys.typeId() != QMetaType::QVariantList || members.typeId() != QMetaType::QVariantList
            || keys.toList().size() != members.toList().size())
            return refuse(BrokenReference, QStringLiteral("dictionary with unmatched keys"));
        const QVariantList keyList = keys.toList();
        const QVariantList memberList = members.toList();
        QVariantMap map;
        for (qsizetype i = 0; i < keyList.size(); ++i) {
            // Keys are strings here, whatever the caller allows for values.
            const QVariant key = decodeReference(keyList.at(i), {kString}, depth + 1);
            if (key.typeId() != QMetaType::QString)
                return refuse(BrokenReference, QStringLiteral("dictionary key is not a string"));
            QVariant value = decodeReference(memberList.at(i), allowed, depth + 1);
            if (!value.isValid())
                return {};
            // If a key occurs twice, the later pair replaces the earlier one.
            map.insert(key.toString(), std::move(value));
        }
        return map;
    }

    // Being allowed is not enough: the exact class name also needs a decoder. The result is not
    // cached, so two references to one archived object give two separate objects.
    const auto decoder = m_decoders.constFind(*className);
    if (decoder == m_decoders.constEnd() || !*decoder)
        return refuse(DisallowedClass, QStringLiteral("no decoder for class %1").arg(*className));
    // While this frame is on top, the decoder's calls read the object's own fields, and the stored
    // depth lets the objects below it count on from here.
    m_frames.push_back(Frame{instance, depth});
    ArchivableObjectPtr object = (*decoder)(*this);
    m_frames.pop_back();
    Q_UNUSED(uid);
    if (!object)
        return refuse(BrokenReference, QStringLiteral("decoder refused class %1").arg(*className));
    return QVariant::fromValue(object);
}

QString KeyedUnarchiver::decodeString(const QString &key)
{
    const QVariant value = decodeObjectOfClasses({kString}, key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

std::optional<QDateTime> KeyedUnarchiver::decodeDate(const QString &key)
{
    // A reference to another kind of object is not just missing: it also records a DisallowedClass
    // error.
    const QVariant value = decodeObjectOfClasses({kDate}, key);
    if (value.typeId() != QMetaType::QDateTime)
        return std::nullopt;
    return value.toDateTime();
}

std::optional<QByteArray> KeyedUnarchiver::decodeData(const QString &key)
{
    const QVariant value = decodeObjectOfClasses({kData}, key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

qint64 KeyedUnarchiver::decodeInt64(const QString &key) const
{
    return integerOf(inlineValue(key)).value_or(0);
}

qint32 KeyedUnarchiver::decodeInt32(const QString &key) const
{
    const auto value = integerOf(inlineValue(key));
    // Checked before narrowing, so 2147483648 reads as 0 and does not wrap to a negative number.
    if (!value || *value < std::numeric_limits<qint32>::min() || *value > std::numeric_limits<qint32>::max())
        return 0;
    return qint32(*value);
}

bool KeyedUnarchiver::decodeBool(const QString &key) const
{
    const QVariant value = inlineValue(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const auto integer = integerOf(value);
    // Numbers count as true when their integer part is not zero: 2 gives true, but a stored 0.5
    // truncates to 0 and gives false.
    return integer && *integer != 0;
}

double KeyedUnarchiver::decodeDouble(const QString &key) const
{
    return realOf(inlineValue(key)).value_or(0.0);
}

float KeyedUnarchiver::decodeFloat(const QString &key) const
{
    const auto value = realOf(inlineValue(key));
    if (!value)
        return 0.0f;
    // Only finite values are tested, so infinities and NaN pass through to the cast, while 1e39
    // reads as 0.
    if (std::isfinite(*value) && std::abs(*value) > double(std::numeric_limits<float>::max()))
        return 0.0f;   // out of float's range
    return float(*value);
}

} // namespace platform

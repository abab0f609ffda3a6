#include "platform/codec/PropertyList.h"

#include "platform/codec/PlistPrecheck.h"

#include <QDateTime>
#include <QtEndian>

#include <plist/plist.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

namespace platform::PropertyList {

namespace {

// 2001-01-01T00:00:00Z, the property-list date origin, in Unix milliseconds.
constexpr qint64 kReferenceDateMSecs = 978'307'200'000;

// Deeper documents are refused instead of risking the stack on hostile input.
constexpr int kMaxDepth = 512;

// Dates further than this from 2001 (about 100 000 years) are not dates.
constexpr double kMaxDateSeconds = 3.2e12;

struct NodeDeleter
{
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeDeleter>;

// libplist 2.2 builds dates from int32 seconds (1933..2069 only) and reads them
// back truncated, losing the sign of dates less than a second before 2001; its
// own integers top out at INT64_MAX except for the 16-byte integers its parsers
// produce. Both limits are sidestepped through a binary property list holding
// a single object, whose layout is fixed: the 8-byte header, the object, a
// one-entry offset table and the 32-byte trailer.
constexpr int kBinaryHeaderSize = 8;
constexpr quint8 kBinaryDateMarker = 0x33;      // 8-byte big-endian double
constexpr quint8 kBinaryInt128Marker = 0x14;    // 16-byte big-endian integer

void appendBigEndian(QByteArray &bytes, quint64 value)
{
    char buffer[sizeof value];
    qToBigEndian(value, buffer);
    bytes.append(buffer, sizeof buffer);
}

Node nodeFromBinaryObject(const QByteArray &object)
{
    QByteArray bytes("bplist00");
    bytes += object;
    const quint64 offsetTableOffset = quint64(bytes.size());
    bytes += char(kBinaryHeaderSize);   // the object's offset
    bytes += QByteArray(6, '\0');       // unused bytes and sort version
    bytes += char(1);                   // offset size
    bytes += char(1);                   // object reference size
    appendBigEndian(bytes, 1);          // object count
    appendBigEndian(bytes, 0);          // root object
    appendBigEndian(bytes, offsetTableOffset);
    plist_t node = nullptr;
    plist_from_bin(bytes.constData(), uint32_t(bytes.size()), &node);
    return Node(node);
}

Node newDate(double secondsSince2001)
{
    QByteArray object(1, char(kBinaryDateMarker));
    appendBigEndian(object, std::bit_cast<quint64>(secondsSince2001));
    Node node = nodeFromBinaryObject(object);
    if (!node || plist_get_node_type(node.get()) != PLIST_DATE)
        return {};
    return node;
}

std::optional<double> dateSeconds(plist_t date)
{
    Node copy(plist_copy(date));
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(copy.get(), &bytes, &length);
    std::optional<double> seconds;
    if (bytes && length >= kBinaryHeaderSize + 9 && quint8(bytes[kBinaryHeaderSize]) == kBinaryDateMarker)
        seconds = std::bit_cast<double>(qFromBigEndian<quint64>(bytes + kBinaryHeaderSize + 1));
    plist_to_bin_free(bytes);
    return seconds;
}

Node newUnsigned(quint64 value)
{
    if (value <= quint64(std::numeric_limits<qint64>::max()))
        return Node(plist_new_uint(value));
    QByteArray object(1, char(kBinaryInt128Marker));
    appendBigEndian(object, 0);
    appendBigEndian(object, value);
    Node node = nodeFromBinaryObject(object);
    if (!node || plist_get_node_type(node.get()) != PLIST_UINT)
        return {};
    return node;
}

// ---- property list -> QVariant ----

std::optional<QVariant> toVariant(plist_t node, int depth);

// An integer node holds 64 bits; values above INT64_MAX are negative numbers
// unless the node came from a 16-byte integer, which libplist marks in a way
// only a comparison with a plain node reveals.
QVariant integerValue(plist_t node)
{
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    if (value <= uint64_t(std::numeric_limits<qint64>::max()))
        return QVariant::fromValue(qint64(value));
    const Node plain(plist_new_uint(value));
    if (plist_compare_node_value(node, plain.get()))
        return QVariant::fromValue(qint64(value));
    return QVariant::fromValue(quint64(value));
}

std::optional<QVariant> dateValue(plist_t node)
{
    const auto seconds = dateSeconds(node);
    if (!seconds || !std::isfinite(*seconds) || std::abs(*seconds) > kMaxDateSeconds)
        return std::nullopt;
    const qint64 msecs = std::llround(*seconds * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(kReferenceDateMSecs + msecs, Qt::UTC);
}

// XML has no UID element; writers spell a UID as a dictionary holding only an
// integer under "CF$UID", and readers turn that shape back into a UID.
std::optional<PlistUid> xmlUid(plist_t dict)
{
    if (plist_dict_get_size(dict) != 1)
        return std::nullopt;
    plist_t value = plist_dict_get_item(dict, "CF$UID");
    if (plist_get_node_type(value) != PLIST_UINT)
        return std::nullopt;
    uint64_t uid = 0;
    plist_get_uint_val(value, &uid);
    return PlistUid{uid};
}

std::optional<QVariant> dictValue(plist_t node, int depth)
{
    if (const auto uid = xmlUid(node))
        return QVariant::fromValue(*uid);
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(node, &iter);
    if (!iter)
        return std::nullopt;
    QVariantMap map;
    bool ok = true;
    while (ok) {
        char *key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(node, iter, &key, &value);
        if (!value) {
            std::free(key);
            break;
        }
        auto converted = toVariant(value, depth + 1);
        if (converted && key)
            map.insert(QString::fromUtf8(key), std::move(*converted));
        else
            ok = false;
        std::free(key);
    }
    std::free(iter);
    if (!ok)
        return std::nullopt;
    return map;
}

std::optional<QVariant> arrayValue(plist_t node, int depth)
{
    const uint32_t size = plist_array_get_size(node);
    QVariantList list;
    list.reserve(qsizetype(size));
    for (uint32_t i = 0; i < size; ++i) {
        auto converted = toVariant(plist_array_get_item(node, i), depth + 1);
        if (!converted)
            return std::nullopt;
        list.append(std::move(*converted));
    }
    return list;
}

std::optional<QVariant> toVariant(plist_t node, int depth)
{
    if (!node || depth > kMaxDepth)
        return std::nullopt;
    switch (plist_get_node_type(node)) {
    case PLIST_DICT:
        return dictValue(node, depth);
    case PLIST_ARRAY:
        return arrayValue(node, depth);
    case PLIST_STRING: {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        return QString::fromUtf8(text, qsizetype(length));
    }
    case PLIST_UINT:
        return integerValue(node);
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_BOOLEAN:
        return plist_bool_val_is_true(node) == 1;
    case PLIST_DATE:
        return dateValue(node);
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *data = plist_get_data_ptr(node, &length);
        return QByteArray(data, qsizetype(length));
    }
    case PLIST_UID: {
        uint64_t uid = 0;
        plist_get_uid_val(node, &uid);
        return QVariant::fromValue(PlistUid{uid});
    }
    case PLIST_KEY:   // only meaningful inside a dictionary
    case PLIST_NONE:
        return std::nullopt;
    }
    return std::nullopt;
}

// ---- QVariant -> property list ----

Node toNode(const QVariant &value, Format format, int depth);

// libplist takes C strings, so text with NUL characters cannot be written whole.
std::optional<QByteArray> cString(const QString &text)
{
    if (text.contains(QChar(u'\0')))
        return std::nullopt;
    return text.toUtf8();
}

Node dictNode(const QVariantMap &map, Format format, int depth)
{
    Node dict(plist_new_dict());
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const auto key = cString(it.key());
        Node child = toNode(it.value(), format, depth + 1);
        if (!key || !child)
            return {};
        plist_dict_set_item(dict.get(), key->constData(), child.release());
    }
    return dict;
}

Node arrayNode(const QVariantList &list, Format format, int depth)
{
    Node array(plist_new_array());
    for (const QVariant &item : list) {
        Node child = toNode(item, format, depth + 1);
        if (!child)
            return {};
        plist_array_append_item(array.get(), child.release());
    }
    return array;
}

Node dateNode(const QDateTime &date, Format format)
{
    if (!date.isValid())
        return {};
    const qint64 msecs = date.toMSecsSinceEpoch() - kReferenceDateMSecs;
    // XML dates carry whole seconds; libplist would truncate toward 2001, so
    // round toward the past here to keep dates before 2001 on the right second.
    if (format == Format::Xml) {
        const qint64 seconds = msecs / 1000 - (msecs % 1000 < 0 ? 1 : 0);
        return newDate(double(seconds));
    }
    return newDate(double(msecs) / 1000.0);
}

Node toNode(const QVariant &value, Format format, int depth)
{
    if (depth > kMaxDepth)
        return {};
    if (value.metaType() == QMetaType::fromType<PlistUid>())
        return Node(plist_new_uid(value.value<PlistUid>().value));
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        return dictNode(value.toMap(), format, depth);
    case QMetaType::QVariantHash: {
        // Through a map, so the keys come out sorted and the output is stable.
        const QVariantHash hash = value.toHash();
        QVariantMap map;
        for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
            map.insert(it.key(), it.value());
        return dictNode(map, format, depth);
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return arrayNode(value.toList(), format, depth);
    case QMetaType::QString: {
        const auto text = cString(value.toString());
        return text ? Node(plist_new_string(text->constData())) : Node();
    }
    case QMetaType::Bool:
        return Node(plist_new_bool(value.toBool()));
    case QMetaType::Int:
    case QMetaType::LongLong:
        // Negative values travel as their two's complement; libplist writes
        // 8-byte integers as signed.
        return Node(plist_new_uint(uint64_t(value.toLongLong())));
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return newUnsigned(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return Node(plist_new_real(value.toDouble()));
    case QMetaType::QDateTime:
        return dateNode(value.toDateTime(), format);
    case QMetaType::QByteArray: {
        const QByteArray data = value.toByteArray();
        return Node(plist_new_data(data.constData(), uint64_t(data.size())));
    }
    default:
        return {};
    }
}

} // namespace

std::optional<QVariant> parse(const QByteArray &bytes)
{
    if (bytes.isEmpty() || quint64(bytes.size()) > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    const bool binary = plist_is_binary(bytes.constData(), uint32_t(bytes.size())) != 0;
    if (binary ? !binarySafeToParse(bytes, kMaxDepth) : !xmlSafeToParse(bytes, kMaxDepth))
        return std::nullopt;
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    const Node owner(root);
    return toVariant(root, 0);
}

std::optional<QByteArray> serialize(const QVariant &value, Format format)
{
    const Node root = toNode(value, format, 0);
    if (!root)
        return std::nullopt;
    char *bytes = nullptr;
    uint32_t length = 0;
    if (format == Format::Xml)
        plist_to_xml(root.get(), &bytes, &length);
    else
        plist_to_bin(root.get(), &bytes, &length);
    std::optional<QByteArray> result;
    if (bytes && length > 0)
        result = QByteArray(bytes, qsizetype(length));
    if (format == Format::Xml)
        plist_to_xml_free(bytes);
    else
        plist_to_bin_free(bytes);
    return result;
}

} // namespace platform::PropertyList

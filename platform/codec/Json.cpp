/*
 * Converts between JSON bytes and QVariant trees, with an object or array required at the top in
 * both directions. Parsing leaves the work to Qt and turns its failure into an Error. Writing
 * first rebuilds the tree as QJsonValues through toJson(), which calls toObject() and toArray()
 * and is called back by them for each element. One value that can't be written fails the whole
 * document, so no partial output is returned.
 */
#include "platform/codec/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <cmath>
#include <limits>

namespace platform::Json {

namespace {

const QString kParserErrorDomain = QStringLiteral("parserError");
constexpr int kParserErrorCode = 2;

// The same nesting limit Qt's parser applies, so whatever parses also writes.
constexpr int kMaxDepth = 1024;

std::optional<QJsonValue> toJson(const QVariant &value, int depth);

std::optional<QJsonObject> toObject(const QVariantMap &map, int depth)
{
    QJsonObject object;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        // Children go one level deeper than their container; siblings share a depth, so width is
        // not limited, only nesting.
        auto converted = toJson(it.value(), depth + 1);
        if (!converted)
            return std::nullopt;
        object.insert(it.key(), *converted);
    }
    return object;
}

std::optional<QJsonArray> toArray(const QVariantList &list, int depth)
{
    QJsonArray array;
    for (const QVariant &item : list) {
        auto converted = toJson(item, depth + 1);
        if (!converted)
            return std::nullopt;
        array.append(*converted);
    }
    return array;
}

// Only JSON's own types are written: QJsonValue::fromVariant would quietly turn
// byte arrays and dates into strings and NaN into null.
std::optional<QJsonValue> toJson(const QVariant &value, int depth)
{
    // The top value has depth 0, so a value inside 1024 containers still passes and one inside
    // 1025 fails the write. This also bounds the recursion.
    if (depth > kMaxDepth)
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QVariantMap:
        if (auto object = toObject(value.toMap(), depth))
            return QJsonValue(*object);
        return std::nullopt;
    // Copied into a map so that toObject() serves both kinds of container; the depth stays the
    // same because the copy adds no nesting.
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        QVariantMap map;
        for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
            map.insert(it.key(), it.value());
        if (auto object = toObject(map, depth))
            return QJsonValue(*object);
        return std::nullopt;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        if (auto array = toArray(value.toList(), depth))
            return QJsonValue(*array);
        return std::nullopt;
    case QMetaType::QString:
        return QJsonValue(value.toString());
    case QMetaType::Bool:
        return QJsonValue(value.toBool());
    // These three types all fit in a qint64, so no range check is needed, unlike the unsigned
    // 64-bit case below.
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return QJsonValue(value.toLongLong());
    case QMetaType::ULongLong: {
        // Above INT64_MAX only a rounded double could be written.
        const quint64 number = value.toULongLong();
        // 9223372036854775807 is still written; one more is refused.
        if (number > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return QJsonValue(qint64(number));
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return std::nullopt;
        return QJsonValue(number);
    }
    case QMetaType::Nullptr:
        return QJsonValue(QJsonValue::Null);
    // An invalid QVariant ends here too: a null must be given as a std::nullptr_t variant, or the
    // write fails.
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<QVariant> parse(const QByteArray &bytes, Error *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // Qt's parser itself refuses a lone scalar at the top level ("illegal value").
    QString failure;
    if (parseError.error != QJsonParseError::NoError)
        failure = QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset);
    else if (!document.isObject() && !document.isArray())
        failure = QStringLiteral("the document is not an object or array");
    if (!failure.isEmpty()) {
        // The caller may pass no error object; on success a given one is left untouched.
        if (error)
            *error = Error::make(kParserErrorDomain, kParserErrorCode, failure);
        return std::nullopt;
    }
    // Qt already maps null to std::nullptr_t and keeps integral numbers that
    // fit as qint64.
    if (document.isObject())
        return document.object().toVariantMap();
    return document.array().toVariantList();
}

std::optional<QByteArray> serialize(const QVariant &value, Writing writing)
{
    // The nesting count starts here at 0 for the top value.
    const auto json = toJson(value, 0);
    if (!json)
        return std::nullopt;
    const auto format = writing == Writing::Indented ? QJsonDocument::Indented : QJsonDocument::Compact;
    if (json->isObject())
        return QJsonDocument(json->toObject()).toJson(format);
    if (json->isArray())
        return QJsonDocument(json->toArray()).toJson(format);
    return std::nullopt;   // a lone scalar is not a JSON document here
}

// True for the variant that parse() yields for a JSON null, and false for an invalid QVariant,
// such as a map lookup gives for a missing key. That keeps "present but null" apart from "absent".
bool isNull(const QVariant &value)
{
    return value.typeId() == QMetaType::Nullptr;
}

} // namespace platform::Json

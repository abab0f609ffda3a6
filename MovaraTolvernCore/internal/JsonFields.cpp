/*
 * Reads typed values out of a JSON object and gathers failures instead of stopping at them.
 * parseObject turns bytes into a map; a JsonFields over such a map is then asked for one key after
 * another, and a bad field yields an empty value while the error is remembered. The caller must
 * therefore check for failure after its reads, before using the values.
 */
#include "MovaraTolvernCore/internal/JsonFields.h"

#include "platform/codec/Json.h"

namespace movaratolvern::detail {

namespace {

// An absent key, an invalid variant and a JSON null all count as missing. So {"a": null} makes
// requiredString fail with "Missing value", while optionalString returns nullopt without an error.
bool isMissingOrNull(const QVariantMap &object, const QString &key)
{
    const auto it = object.constFind(key);
    return it == object.constEnd() || !it->isValid() || platform::Json::isNull(*it);
}

} // namespace

platform::Error decodingError(const QString &description)
{
    return platform::Error::make(QStringLiteral("parserError"), 2, description);
}

std::optional<QVariantMap> parseObject(const QByteArray &json, platform::Error *error)
{
    platform::Error parseError;
    const auto parsed = platform::Json::parse(json, &parseError);
    if (!parsed) {
        if (error)
            *error = parseError;
        return std::nullopt;
    }
    // Valid JSON such as [] or 5 parses but is refused here, since toMap() would turn it into an
    // empty map and hide the mistake behind missing keys.
    if (parsed->typeId() != QMetaType::QVariantMap) {
        if (error)
            *error = decodingError(QStringLiteral("Expected a JSON object at the top level"));
        return std::nullopt;
    }
    return parsed->toMap();
}

void JsonFields::fail(const QString &description)
{
    // The first failure wins, so the error names the earliest bad field in reading order.
    if (!m_error)
        m_error = decodingError(description);
}

QString JsonFields::requiredString(const QString &key)
{
    if (isMissingOrNull(m_object, key)) {
        fail(QStringLiteral("Missing value for key \"%1\"").arg(key));
        return QString();
    }
    const QVariant value = m_object.value(key);
    if (value.typeId() != QMetaType::QString) {
        fail(QStringLiteral("Expected a string for key \"%1\"").arg(key));
        return QString();
    }
    return value.toString();
}

std::optional<QString> JsonFields::optionalString(const QString &key)
{
    if (isMissingOrNull(m_object, key))
        return std::nullopt;
    const QVariant value = m_object.value(key);
    // Optional covers absence only: a value of another type still records an error, and the
    // nullopt returned then looks the same as for a missing key.
    if (value.typeId() != QMetaType::QString) {
        fail(QStringLiteral("Expected a string for key \"%1\"").arg(key));
        return std::nullopt;
    }
    return value.toString();
}

qint64 JsonFields::requiredInt64(const QString &key)
{
    if (isMissingOrNull(m_object, key)) {
        fail(QStringLiteral("Missing value for key \"%1\"").arg(key));
        return 0;
    }
    // The JSON reader gives every integral number that fits as qint64; a
    // double here is a fraction or out of range, a bool or text is no number.
    const QVariant value = m_object.value(key);
    // The type is tested before converting because QVariant would convert too willingly: the text
    // "12" would become 12.
    if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Int) {
        fail(QStringLiteral("Expected a 64-bit integer for key \"%1\"").arg(key));
        return 0;
    }
    return value.toLongLong();
}

bool JsonFields::requiredBool(const QString &key)
{
    if (isMissingOrNull(m_object, key)) {
        fail(QStringLiteral("Missing value for key \"%1\"").arg(key));
        return false;
    }
    const QVariant value = m_object.value(key);
    // Without this test toBool() would accept the number 1 or the text "true" as true.
    if (value.typeId() != QMetaType::Bool) {
        fail(QStringLiteral("Expected a boolean for key \"%1\"").arg(key));
        return false;
    }
    return value.toBool();
}

QVariantMap JsonFields::requiredObject(const QString &key)
{
    if (isMissingOrNull(m_object, key)) {
        fail(QStringLiteral("Missing value for key \"%1\"").arg(key));
        return {};
    }
    const QVariant value = m_object.value(key);
    if (value.typeId() != QMetaType::QVariantMap) {
        fail(QStringLiteral("Expected an object for key \"%1\"").arg(key));
        return {};
    }
    return value.toMap();
}

} // namespace movaratolvern::detail

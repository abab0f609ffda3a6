#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace movaratolvern::detail {

// Strict reading of one decoded JSON object, the way a typed decoder reads
// it: a required key that is missing, null or of the wrong type fails, an
// optional one that is missing or null is absent, and one of the wrong type
// fails. The first failure is kept; its text names the key, never a value
// (the values here are credentials and personal data).
class JsonFields
{
public:
    explicit JsonFields(const QVariantMap &object) : m_object(object) {}

    QString requiredString(const QString &key);
    std::optional<QString> optionalString(const QString &key);
    qint64 requiredInt64(const QString &key);
    bool requiredBool(const QString &key);
    QVariantMap requiredObject(const QString &key);

    bool failed() const { return m_error.has_value(); }
    const std::optional<platform::Error> &error() const { return m_error; }

private:
    void fail(const QString &description);

    QVariantMap m_object;
    std::optional<platform::Error> m_error;
};

// The top-level JSON object of `json`; nullopt (and *error) when the bytes do
// not parse or hold an array.
std::optional<QVariantMap> parseObject(const QByteArray &json, platform::Error *error);

// The decoders' error: domain "parserError", code 2.
platform::Error decodingError(const QString &description);

} // namespace movaratolvern::detail

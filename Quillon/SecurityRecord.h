#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace quillon {

// Error domain of reading a record back; codes below.
inline const QString kSecurityRecordErrorDomain = QStringLiteral("SecurityRecordDecoding");
enum SecurityRecordErrorCode {
    SecurityRecordNotAnObject = 1, // the text is not one JSON object
    SecurityRecordKeyNotFound = 2, // a required member is missing
    SecurityRecordValueNotFound = 3, // a required member is null
    SecurityRecordTypeMismatch = 4, // a member is not a string
};

// Error domain of writing a record; codes below.
inline const QString kSecurityRecordEncodingErrorDomain = QStringLiteral("SecurityRecordEncoding");
enum SecurityRecordEncodingErrorCode {
    SecurityRecordInvalidText = 1, // a key or value holds a lone surrogate
};

// Writes one record: a compact JSON object whose members are all strings, in
// the order they are encoded. Strings are escaped the way the phone
// platform's JSON encoder does it, so lines compare byte for byte with those
// of the original app: quotation mark, backslash and forward slash get a
// backslash ("\/"), control characters become \b \f \n \r \t or \u00xx (lower
// case hex), everything else is written as UTF-8 as it is. A text without a
// UTF-8 form (a lone surrogate) is refused, never written altered. A record
// never holds a raw line feed, so one record is always one line.
class SecurityRecordEncoder
{
public:
    SecurityRecordEncoder();

    // Writes the member. A text with a lone surrogate has no UTF-8 form: the
    // member is then left out, the encoder counts as failed, and the answer
    // is false with *error.
    bool encode(const QString &value, const QString &key, platform::Error *error = nullptr);
    // Writes the member only when it holds a value; an empty text is a value.
    bool encodeIfPresent(const std::optional<QString> &value, const QString &key,
                         platform::Error *error = nullptr);

    // Whether a member was refused; such a record must not be written.
    bool failed() const { return m_failed; }

    // The object written so far ("{}" when nothing was encoded), UTF-8.
    QByteArray data() const;

private:
    QByteArray m_members;
    bool m_failed = false;
};

// Reads the members of one record, for rebuilding events and entities. Keys
// match by exact text; members that are not asked for are ignored.
class SecurityRecordDecoder
{
public:
    explicit SecurityRecordDecoder(QVariantMap object);

    // Parses one JSON object (a line of a log file, with or without its line
    // feed). nullopt and *error when the text is not a JSON object.
    static std::optional<SecurityRecordDecoder> fromJson(const QByteArray &json,
                                                         platform::Error *error = nullptr);

    // A member that must be present and be a string.
    bool decode(const QString &key, QString &value, platform::Error *error) const;
    // A member taken when present: absent or null leaves `value` empty
    // (nullopt); any other non-string value fails the read.
    bool decodeIfPresent(const QString &key, std::optional<QString> &value,
                         platform::Error *error) const;

    const QVariantMap &object() const { return m_object; }

private:
    QVariantMap m_object;
};

} // namespace quillon

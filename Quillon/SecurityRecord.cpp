/*
 * Builds a JSON object of string members piece by piece and reads such an object back. The encoder
 * keeps its members, already escaped and separated by commas, in one buffer without braces; data()
 * adds those to a copy. A refused member is rolled back whole, but the failure is remembered for
 * the encoder's life. The decoder turns parsed JSON into a map, then tells missing, null and
 * wrongly typed members apart by error code.
 */
#include "Quillon/SecurityRecord.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace quillon {

namespace {

// Appends `text` as a JSON string, escaped the way the platform's encoder
// does it, converting UTF-16 to UTF-8 in the same pass. False, with `out` as
// it was, when the text holds a lone surrogate: it has no UTF-8 form, and a
// replacement character would alter the record.
bool appendEscaped(QByteArray &out, QStringView text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    const qsizetype start = out.size();
    // At most six bytes for one UTF-16 unit (\u00xx), and the two quotes.
    out.resize(start + 2 + 6 * text.size());
    // Taken only after the resize, which may move the buffer; nothing below grows it again, so the
    // raw pointers stay valid.
    char *const first = out.data() + start;
    char *dst = first;
    *dst++ = '"';
    const char16_t *p = text.utf16();
    const char16_t *const end = p + text.size();
    while (p != end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            // ASCII that needs no escape is copied as one byte; this includes 0x7f, which JSON
            // allows unescaped.
            if (c >= 0x20 && c != u'"' && c != u'\\' && c != u'/') {
                *dst++ = static_cast<char>(c);
                continue;
            }
            *dst++ = '\\';
            switch (c) {
            case u'"': *dst++ = '"'; break;
            case u'\\': *dst++ = '\\'; break;
            case u'/': *dst++ = '/'; break;
            case u'\b': *dst++ = 'b'; break;
            case u'\f': *dst++ = 'f'; break;
            case u'\n': *dst++ = 'n'; break;
            case u'\r': *dst++ = 'r'; break;
            case u'\t': *dst++ = 't'; break;
            default:
                *dst++ = 'u';
                *dst++ = '0';
                *dst++ = '0';
                *dst++ = kHex[c >> 4];
                *dst++ = kHex[c & 0xf];
            }
        } else if (c < 0x800) {
            *dst++ = static_cast<char>(0xc0 | (c >> 6));
            *dst++ = static_cast<char>(0x80 | (c & 0x3f));
        } else if (!QChar::isSurrogate(c)) {
            *dst++ = static_cast<char>(0xe0 | (c >> 12));
            *dst++ = static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            *dst++ = static_cast<char>(0x80 | (c & 0x3f));
        } else if (QChar::isHighSurrogate(c) && p != end && QChar::isLowSurrogate(*p)) {
            // Takes the low half too, so the loop does not meet it again as a lone surrogate. The
            // pair D83D DE00 becomes U+1F600, written as the four bytes F0 9F 98 80.
            const char32_t u = QChar::surrogateToUcs4(c, *p++);
            *dst++ = static_cast<char>(0xf0 | (u >> 18));
            *dst++ = static_cast<char>(0x80 | ((u >> 12) & 0x3f));
            *dst++ = static_cast<char>(0x80 | ((u >> 6) & 0x3f));
            *dst++ = static_cast<char>(0x80 | (u & 0x3f));
        } else {
            // Drops the opening quote and whatever was already converted, along with the unused
            // room.
            out.truncate(start);
            return false;
        }
    }
    *dst++ = '"';
    // Gives back the unused room. For a/b, 20 bytes were set aside and 6 are kept: two quotes, a,
    // the backslash, the slash and b.
    out.truncate(start + (dst - first));
    return true;
}

platform::Error decodingError(int code, const QString &description)
{
    return platform::Error::make(kSecurityRecordErrorDomain, code, description);
}

bool isNull(const QVariant &value)
{
    // Qt turns a JSON null into a QVariant holding nullptr. An invalid QVariant has another type
    // and is reported as a type mismatch instead.
    return value.typeId() == QMetaType::Nullptr;
}

} // namespace

SecurityRecordEncoder::SecurityRecordEncoder()
{
    // A typical record with the room each member asks for before it is
    // escaped, so it is built without regrowing.
    m_members.reserve(1024);
}

bool SecurityRecordEncoder::encode(const QString &value, const QString &key, platform::Error *error)
{
    // Marks the place before the comma, so that a failure in the key or the value can undo the
    // comma as well. Keys are not compared with earlier ones: encoding a key twice writes it
    // twice.
    const qsizetype before = m_members.size();
    if (before > 0)
        m_members.append(',');
    if (appendEscaped(m_members, key)) {
        m_members.append(':');
        if (appendEscaped(m_members, value))
            return true;
    }
    m_members.truncate(before);
    // Nothing resets this flag; later members may still be accepted, but the record stays marked
    // as incomplete.
    m_failed = true;
    if (error) {
        *error = platform::Error::make(kSecurityRecordEncodingErrorDomain, SecurityRecordInvalidText,
                                       QStringLiteral("the text for key \"%1\" has no UTF-8 form").arg(key));
    }
    return false;
}

bool SecurityRecordEncoder::encodeIfPresent(const std::optional<QString> &value, const QString &key,
                                            platform::Error *error)
{
    // No value counts as success and leaves no trace in the buffer, not even a comma.
    return !value || encode(*value, key, error);
}

QByteArray SecurityRecordEncoder::data() const
{
    // The braces go into a new array and m_members stays as it is, so more members can be encoded
    // after a call.
    QByteArray object;
    object.reserve(m_members.size() + 2);
    object.append('{');
    object.append(m_members);
    object.append('}');
    return object;
}

SecurityRecordDecoder::SecurityRecordDecoder(QVariantMap object)
    : m_object(std::move(object))
{
}

std::optional<SecurityRecordDecoder> SecurityRecordDecoder::fromJson(const QByteArray &json,
                                                                     platform::Error *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Valid JSON such as [1] parses without error but is no object, hence the second test and its
    // own error text.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        if (error) {
            *error = decodingError(SecurityRecordNotAnObject,
                                   parseError.error != QJsonParseError::NoError
                                       ? parseError.errorString()
                                       : QStringLiteral("the record is not a JSON object"));
        }
        return std::nullopt;
    }
    // The map sorts by key, so the order of the members in the line is lost from here on.
    return SecurityRecordDecoder(document.object().toVariantMap());
}

namespace {

// A member's value as text; a value of any other type fails the read.
template <class Target>
bool readString(const QString &key, const QVariant &member, Target &value, platform::Error *error)
{
    // Nothing is converted: the number 3 is refused, not read as the text 3, and the target keeps
    // its former value.
    if (member.typeId() != QMetaType::QString) {
        if (error)
            *error = decodingError(SecurityRecordTypeMismatch,
                                   QStringLiteral("expected a string for key \"%1\"").arg(key));
        return false;
    }
    value = member.toString();
    return true;
}

} // namespace

bool SecurityRecordDecoder::decode(const QString &key, QString &value, platform::Error *error) const
{
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd()) {
        if (error)
            *error = decodingError(SecurityRecordKeyNotFound, QStringLiteral("no value for key \"%1\"").arg(key));
        return false;
    }
    // Must come before readString(), which would report a null as a type mismatch.
    if (isNull(*it)) {
        if (error)
            *error = decodingError(SecurityRecordValueNotFound, QStringLiteral("null for key \"%1\"").arg(key));
        return false;
    }
    return readString(key, *it, value, error);
}

bool SecurityRecordDecoder::decodeIfPresent(const QString &key, std::optional<QString> &value,
                                            platform::Error *error) const
{
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd() || isNull(*it)) {
        // Clears a value left from an earlier read, so an absent member cannot pass for a present
        // one.
        value.reset();
        return true;
    }
    return readString(key, *it, value, error);
}

} // namespace quillon

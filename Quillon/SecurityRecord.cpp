#include "Quillon/SecurityRecord.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace quillon {

namespace {

bool needsEscape(unsigned char byte)
{
    return byte < 0x20 || byte == '"' || byte == '\\' || byte == '/';
}

void appendEscaped(QByteArray &out, const QString &text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // Escapes are all ASCII and multi-byte UTF-8 sequences never hold bytes
    // below 0x80, so the escaping can work on the UTF-8 bytes directly,
    // copying the runs between escapes in one piece.
    const QByteArray utf8 = text.toUtf8();
    out.append('"');
    const char *run = utf8.constData();
    const char *const end = run + utf8.size();
    for (const char *p = run; p != end; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (!needsEscape(byte))
            continue;
        out.append(run, p - run);
        run = p + 1;
        switch (byte) {
        case '"': out.append("\\\"", 2); break;
        case '\\': out.append("\\\\", 2); break;
        case '/': out.append("\\/", 2); break;
        case '\b': out.append("\\b", 2); break;
        case '\f': out.append("\\f", 2); break;
        case '\n': out.append("\\n", 2); break;
        case '\r': out.append("\\r", 2); break;
        case '\t': out.append("\\t", 2); break;
        default: {
            const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xf]};
            out.append(escape, sizeof escape);
        }
        }
    }
    out.append(run, end - run);
    out.append('"');
}

platform::Error decodingError(int code, const QString &description)
{
    return platform::Error::make(kSecurityRecordErrorDomain, code, description);
}

bool isNull(const QVariant &value)
{
    return value.typeId() == QMetaType::Nullptr;
}

} // namespace

SecurityRecordEncoder::SecurityRecordEncoder()
{
    m_members.reserve(512); // a typical record, so it is built without regrowing
}

void SecurityRecordEncoder::encode(const QString &value, const QString &key)
{
    if (!m_members.isEmpty())
        m_members.append(',');
    appendEscaped(m_members, key);
    m_members.append(':');
    appendEscaped(m_members, value);
}

void SecurityRecordEncoder::encodeIfPresent(const std::optional<QString> &value, const QString &key)
{
    if (value)
        encode(*value, key);
}

QByteArray SecurityRecordEncoder::data() const
{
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
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        if (error) {
            *error = decodingError(SecurityRecordNotAnObject,
                                   parseError.error != QJsonParseError::NoError
                                       ? parseError.errorString()
                                       : QStringLiteral("the record is not a JSON object"));
        }
        return std::nullopt;
    }
    return SecurityRecordDecoder(document.object().toVariantMap());
}

namespace {

// A member's value as text; a value of any other type fails the read.
template <class Target>
bool readString(const QString &key, const QVariant &member, Target &value, platform::Error *error)
{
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
        value.reset();
        return true;
    }
    return readString(key, *it, value, error);
}

} // namespace quillon

/*
 * Converts between the profile JSON and the immutable user. Decoding parses the bytes, then reads
 * four required and eleven optional fields through one reader that remembers failures; encoding
 * writes the same keys back, so a profile survives the round trip with its absent fields still
 * absent.
 */
#include "MovaraTolvernCore/MTUser.h"

#include "MovaraTolvernCore/internal/JsonFields.h"
#include "platform/codec/Json.h"

namespace movaratolvern {

std::shared_ptr<const MTUser> MTUser::decode(const QByteArray &json, platform::Error *error)
{
    // When parsing fails, the error has already been handed to parseObject() and no field is read.
    const auto object = detail::parseObject(json, error);
    return object ? fromJsonObject(*object, error) : nullptr;
}

std::shared_ptr<const MTUser> MTUser::fromJsonObject(const QVariantMap &object, platform::Error *error)
{
    detail::JsonFields fields(object);
    std::shared_ptr<MTUser> user(new MTUser);
    user->m_emailAddress = fields.requiredString(QStringLiteral("emailAddress"));
    user->m_firstName = fields.requiredString(QStringLiteral("firstName"));
    user->m_lastName = fields.requiredString(QStringLiteral("lastName"));
    user->m_enterprisePersonUuid = fields.requiredString(QStringLiteral("enterprisePersonUuid"));
    // From here on a missing key leaves the member as nullopt instead of failing the decode.
    user->m_dateOfBirth = fields.optionalString(QStringLiteral("dateOfBirth"));
    user->m_gender = fields.optionalString(QStringLiteral("gender"));
    user->m_email = fields.optionalString(QStringLiteral("email"));
    user->m_phoneNumber = fields.optionalString(QStringLiteral("phoneNumber"));
    user->m_country = fields.optionalString(QStringLiteral("country"));
    user->m_addressLine1 = fields.optionalString(QStringLiteral("addressLine1"));
    user->m_addressLine2 = fields.optionalString(QStringLiteral("addressLine2"));
    user->m_city = fields.optionalString(QStringLiteral("city"));
    user->m_stateProvince = fields.optionalString(QStringLiteral("stateProvince"));
    user->m_postalCode = fields.optionalString(QStringLiteral("postalCode"));
    user->m_avatarUrl = fields.optionalString(QStringLiteral("avatarUrl"));
    // Asked once, after the optional reads too; on failure the partly filled user is discarded and
    // the caller gets null.
    if (fields.failed()) {
        if (error)
            *error = *fields.error();
        return nullptr;
    }
    return user;
}

std::optional<QByteArray> MTUser::encode() const
{
    QVariantMap object{
        {QStringLiteral("emailAddress"), m_emailAddress},
        {QStringLiteral("firstName"), m_firstName},
        {QStringLiteral("lastName"), m_lastName},
        {QStringLiteral("enterprisePersonUuid"), m_enterprisePersonUuid},
    };
    // Absent fields are left out, never written as null.
    const auto put = [&object](const char *key, const std::optional<QString> &value) {
        // Tests presence, not content: an empty string is still written.
        if (value)
            object.insert(QString::fromLatin1(key), *value);
    };
    // These keys must match the ones fromJsonObject() reads. A misspelt optional key would raise
    // no error: the value would just come back absent.
    put("dateOfBirth", m_dateOfBirth);
    put("gender", m_gender);
    put("email", m_email);
    put("phoneNumber", m_phoneNumber);
    put("country", m_country);
    put("addressLine1", m_addressLine1);
    put("addressLine2", m_addressLine2);
    put("city", m_city);
    put("stateProvince", m_stateProvince);
    put("postalCode", m_postalCode);
    put("avatarUrl", m_avatarUrl);
    return platform::Json::serialize(object);
}

} // namespace movaratolvern

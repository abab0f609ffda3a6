/*
 * Converts between the token's JSON and the immutable object. decode() parses the bytes and leaves
 * the field checks to fromJsonObject(); encode() writes the same six keys, so a stored token can
 * be decoded again.
 */
#include "MovaraTolvernCore/MTToken.h"

#include "MovaraTolvernCore/internal/JsonFields.h"
#include "platform/codec/Json.h"

namespace movaratolvern {

std::shared_ptr<const MTToken> MTToken::decode(const QByteArray &json, platform::Error *error)
{
    const auto object = detail::parseObject(json, error);
    return object ? fromJsonObject(*object, error) : nullptr;
}

std::shared_ptr<const MTToken> MTToken::fromJsonObject(const QVariantMap &object, platform::Error *error)
{
    detail::JsonFields fields(object);
    // Plain new, since make_shared cannot reach the private constructor. The object is writable
    // only here; callers get it as const.
    std::shared_ptr<MTToken> token(new MTToken);
    token->m_accessToken = fields.requiredString(QStringLiteral("accessToken"));
    token->m_expires = fields.requiredInt64(QStringLiteral("expires"));
    token->m_refreshToken = fields.requiredString(QStringLiteral("refreshToken"));
    token->m_refreshExpires = fields.requiredInt64(QStringLiteral("refreshExpires"));
    token->m_tokenType = fields.requiredString(QStringLiteral("tokenType"));
    token->m_userName = fields.requiredString(QStringLiteral("userName"));
    // One check after all six reads is enough, because the reader remembers a failure. The
    // half-filled token is then dropped.
    if (fields.failed()) {
        if (error)
            *error = *fields.error();
        return nullptr;
    }
    return token;
}

std::optional<QByteArray> MTToken::encode() const
{
    const QVariantMap object{
        {QStringLiteral("accessToken"), m_accessToken},
        {QStringLiteral("expires"), m_expires},
        {QStringLiteral("refreshToken"), m_refreshToken},
        {QStringLiteral("refreshExpires"), m_refreshExpires},
        {QStringLiteral("tokenType"), m_tokenType},
        {QStringLiteral("userName"), m_userName},
    };
    return platform::Json::serialize(object);
}

QMap<QString, QString> MTToken::accessTokenHeader() const
{
    // Type "Bearer" and token "abc" give "Bearer abc".
    return {{QStringLiteral("Authorization"), m_tokenType + QLatin1Char(' ') + m_accessToken}};
}

} // namespace movaratolvern

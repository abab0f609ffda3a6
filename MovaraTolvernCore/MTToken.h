#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace movaratolvern {

// The token set the mobile API issues for an authorisation code or a
// refresh. Immutable; made only by decoding its JSON. The two lifetimes are
// kept as the service sends them and never interpreted.
class MTToken
{
public:
    // Decodes the JSON object (all six keys required, strings and integral
    // numbers; other keys ignored). On failure answers null and fills *error
    // (domain "parserError", code 2; the text names the key, never a value).
    static std::shared_ptr<const MTToken> decode(const QByteArray &json, platform::Error *error = nullptr);
    static std::shared_ptr<const MTToken> fromJsonObject(const QVariantMap &object, platform::Error *error = nullptr);

    // Compact JSON with all six keys; nullopt when it cannot be written.
    std::optional<QByteArray> encode() const;

    // {"Authorization": "<tokenType> <accessToken>"}, nothing trimmed.
    QMap<QString, QString> accessTokenHeader() const;

    const QString &accessToken() const { return m_accessToken; }
    qint64 expires() const { return m_expires; }
    const QString &refreshToken() const { return m_refreshToken; }
    qint64 refreshExpires() const { return m_refreshExpires; }
    const QString &tokenType() const { return m_tokenType; }
    const QString &userName() const { return m_userName; }

private:
    MTToken() = default;

    QString m_accessToken;
    qint64 m_expires = 0;
    QString m_refreshToken;
    qint64 m_refreshExpires = 0;
    QString m_tokenType;
    QString m_userName;
};

using MTTokenPtr = std::shared_ptr<const MTToken>;

} // namespace movaratolvern

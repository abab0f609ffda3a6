#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace movaratolvern {

// The signed-in person's profile as the mobile API sends it. Immutable; made
// only by decoding. The first four fields are required; a missing or null
// optional field is absent (and is omitted again when encoding).
class MTUser
{
public:
    // Same rules and error as MTToken::decode.
    static std::shared_ptr<const MTUser> decode(const QByteArray &json, platform::Error *error = nullptr);
    static std::shared_ptr<const MTUser> fromJsonObject(const QVariantMap &object, platform::Error *error = nullptr);

    std::optional<QByteArray> encode() const;

    const QString &emailAddress() const { return m_emailAddress; }
    const QString &firstName() const { return m_firstName; }
    const QString &lastName() const { return m_lastName; }
    // The person identifier the facade exposes as epId.
    const QString &enterprisePersonUuid() const { return m_enterprisePersonUuid; }
    // The text as sent; no date is parsed.
    const std::optional<QString> &dateOfBirth() const { return m_dateOfBirth; }
    const std::optional<QString> &gender() const { return m_gender; }
    // A separate field from emailAddress.
    const std::optional<QString> &email() const { return m_email; }
    const std::optional<QString> &phoneNumber() const { return m_phoneNumber; }
    const std::optional<QString> &country() const { return m_country; }
    const std::optional<QString> &addressLine1() const { return m_addressLine1; }
    const std::optional<QString> &addressLine2() const { return m_addressLine2; }
    const std::optional<QString> &city() const { return m_city; }
    const std::optional<QString> &stateProvince() const { return m_stateProvince; }
    const std::optional<QString> &postalCode() const { return m_postalCode; }
    const std::optional<QString> &avatarUrl() const { return m_avatarUrl; }

private:
    MTUser() = default;

    QString m_emailAddress;
    QString m_firstName;
    QString m_lastName;
    QString m_enterprisePersonUuid;
    std::optional<QString> m_dateOfBirth;
    std::optional<QString> m_gender;
    std::optional<QString> m_email;
    std::optional<QString> m_phoneNumber;
    std::optional<QString> m_country;
    std::optional<QString> m_addressLine1;
    std::optional<QString> m_addressLine2;
    std::optional<QString> m_city;
    std::optional<QString> m_stateProvince;
    std::optional<QString> m_postalCode;
    std::optional<QString> m_avatarUrl;
};

using MTUserPtr = std::shared_ptr<const MTUser>;

} // namespace movaratolvern

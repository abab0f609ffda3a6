#pragma once

#include "MovaraMFA/MovaraMFAGetTokenRequestDataProviderProtocol.h"

#include <QString>

namespace movaratolvern {

// The token request of a sign-in: JSON {"clientId", "authCode"} (the code
// missing when the callback had none), no extra headers.
class MTMFAAuthCodeParamsCreater : public movaramfa::MovaraMFAGetTokenRequestDataProviderProtocol
{
public:
    explicit MTMFAAuthCodeParamsCreater(const QString &clientId) : m_clientId(clientId) {}

    std::optional<QVariantMap> parameters(const std::optional<QMap<QString, QString>> &redirect) override;
    QMap<QString, QString> headers() override { return {}; }
    movaramfa::MovaraMFANetworkContentType contentType() override { return movaramfa::MovaraMFANetworkContentType::json; }

    QString clientId() const { return m_clientId; }

private:
    const QString m_clientId;
};

} // namespace movaratolvern

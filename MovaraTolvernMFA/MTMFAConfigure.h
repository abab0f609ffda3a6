#pragma once

#include "MovaraTolvernCore/MovaraTolvernConfigure.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace movaratolvern {

// The parameters of one sign-in, made from the core configuration. Fixed at
// creation, including `state`: 128 bits from the system's cryptographic
// source, carried by the login URL and expected back in the callback.
class MTMFAConfigure
{
public:
    explicit MTMFAConfigure(const MovaraTolvernConfigure &configure);

    const QString clientId;
    const QString redirectURI;
    const QString tolvernUrl;
    const QString mobileUrl;
    const QString responseMode = QStringLiteral("fragment");
    const QString responseType = QStringLiteral("code");
    const QString scope = QStringLiteral("openid");
    const bool invokeV4Cookie = false;
    const bool needReCOPPA = true;
    const bool needAccountCountry = true;
    const QString locale = QStringLiteral("en_US");
    const QString prompt = QStringLiteral("login");
    const QString authCodePath = QStringLiteral("/rest/auth/v5/tokens");
    const bool expireRememberMe = true;
    const bool expireUserSession = true;
    // 32 lower-case hex digits.
    const QString state;

    // The scheme of the redirect URI; nullopt when it has none.
    std::optional<QString> redirectURIScheme() const;
    // The sign-on page's authorization URL with its thirteen query items
    // (the twelve of the service, then "state"); nullopt when the sign-on
    // origin does not make a URL.
    std::optional<QUrl> generateLoginUrl() const;
    std::optional<QUrl> generateLogoutUrl() const;

    static QString makeState();
};

using MTMFAConfigurePtr = std::shared_ptr<const MTMFAConfigure>;

} // namespace movaratolvern

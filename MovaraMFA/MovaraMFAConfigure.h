#pragma once

#include "MovaraMFA/MovaraMFAGetTokenRequestDataProviderProtocol.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace movaramfa {

// The parameters of the web sign-ins one MovaraMFAManager runs.
class MovaraMFAConfigure
{
public:
    MovaraMFAConfigure(const QUrl &authenticateURL, const QUrl &logoutURL, const QString &authenticateScheme,
                       const std::optional<QUrl> &getTokenURL,
                       const MovaraMFAGetTokenRequestDataProviderPtr &getTokenRequestDataProvider)
        : authenticateURL(authenticateURL), logoutURL(logoutURL), authenticateScheme(authenticateScheme),
          getTokenURL(getTokenURL), getTokenRequestDataProvider(getTokenRequestDataProvider)
    {
    }

    QUrl authenticateURL;
    QUrl logoutURL;
    // The scheme of the redirect that ends a sign-in (the app's callback scheme).
    QString authenticateScheme;
    std::optional<QUrl> getTokenURL;
    MovaraMFAGetTokenRequestDataProviderPtr getTokenRequestDataProvider;
    // Handed to the in-app screen, which loads its strings for it.
    QString locale = QStringLiteral("en_US");
    bool disableCache = false;

    // The exact redirect URI: the in-app screen catches only a URL whose
    // scheme, host, port and path equal it. Invalid: any URL of the
    // authenticate scheme whose host, port and path are empty.
    QUrl callbackURL;
    // The "state" the authenticate URL carries. When set, a callback whose
    // state is missing or different, or that holds "error", ends the
    // sign-in with 1001 and no token request.
    std::optional<QString> expectedState;
};

using MovaraMFAConfigurePtr = std::shared_ptr<MovaraMFAConfigure>;

} // namespace movaramfa

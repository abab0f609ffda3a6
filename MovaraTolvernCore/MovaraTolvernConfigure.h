#pragma once

#include <QString>

#include <memory>

namespace movaratolvern {

// What the sign-on core needs to know about one deployment: the app's client
// identifier and redirect URI, and the origins (scheme and host, no path, no
// trailing slash) of the sign-on web UI and of the mobile API. The base
// class has empty origins; each environment class supplies its own.
// Instances come from MovaraTolvernConfigureFactory (tests may derive their
// own to point the core at a local service).
class MovaraTolvernConfigure
{
public:
    MovaraTolvernConfigure(const QString &clientId, const QString &redirectURI);
    virtual ~MovaraTolvernConfigure() = default;

    virtual QString tolvernBaseUrl() const;
    virtual QString tolvernRedirectURI() const;
    virtual void setTolvernRedirectURI(const QString &redirectURI);
    virtual QString mobileBaseUrl() const;

    // Fixed once the object exists.
    QString clientId() const { return m_clientId; }

private:
    const QString m_clientId;
    QString m_tolvernRedirectURI;
};

using MovaraTolvernConfigurePtr = std::shared_ptr<MovaraTolvernConfigure>;

// One class per environment; each only names its two origins.
#define MOVARA_TOLVERN_ENVIRONMENT_CONFIGURE(Name)                                  \
    class Name : public MovaraTolvernConfigure                                      \
    {                                                                               \
    public:                                                                         \
        using MovaraTolvernConfigure::MovaraTolvernConfigure;                       \
        QString tolvernBaseUrl() const override;                                    \
        QString mobileBaseUrl() const override;                                     \
    };

MOVARA_TOLVERN_ENVIRONMENT_CONFIGURE(MovaraTolvernConfigureQA)
MOVARA_TOLVERN_ENVIRONMENT_CONFIGURE(MovaraTolvernConfigureGCPQA)
MOVARA_TOLVERN_ENVIRONMENT_CONFIGURE(MovaraTolvernConfigureINT)
MOVARA_TOLVERN_ENVIRONMENT_CONFIGURE(MovaraTolvernConfigureSTAGE)
MOVARA_TOLVERN_ENVIRONMENT_CONFIGURE(MovaraTolvernConfigurePERF)
MOVARA_TOLVERN_ENVIRONMENT_CONFIGURE(MovaraTolvernConfigurePERFGCP)
MOVARA_TOLVERN_ENVIRONMENT_CONFIGURE(MovaraTolvernConfigureREG)
MOVARA_TOLVERN_ENVIRONMENT_CONFIGURE(MovaraTolvernConfigureUAT)
MOVARA_TOLVERN_ENVIRONMENT_CONFIGURE(MovaraTolvernConfigureDR)
MOVARA_TOLVERN_ENVIRONMENT_CONFIGURE(MovaraTolvernConfigureGCPPROD)
MOVARA_TOLVERN_ENVIRONMENT_CONFIGURE(MovaraTolvernConfigurePROD)

#undef MOVARA_TOLVERN_ENVIRONMENT_CONFIGURE

} // namespace movaratolvern

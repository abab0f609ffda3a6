/*
 * Holds one deployment's client identifier, redirect URI and two origins. The strings live in the
 * base class, while the origins are literals returned by virtual overrides, so code holding a base
 * pointer gets the addresses of whichever environment class was created.
 */
#include "MovaraTolvernCore/MovaraTolvernConfigure.h"

namespace movaratolvern {

MovaraTolvernConfigure::MovaraTolvernConfigure(const QString &clientId, const QString &redirectURI)
    : m_clientId(clientId)
    , m_tolvernRedirectURI(redirectURI)
{
}

// The base is not abstract: a plain instance, or a subclass that overrides just one origin,
// answers with an empty string for the rest.
QString MovaraTolvernConfigure::tolvernBaseUrl() const
{
    return QString();
}

QString MovaraTolvernConfigure::tolvernRedirectURI() const
{
    return m_tolvernRedirectURI;
}

void MovaraTolvernConfigure::setTolvernRedirectURI(const QString &redirectURI)
{
    m_tolvernRedirectURI = redirectURI;
}

QString MovaraTolvernConfigure::mobileBaseUrl() const
{
    return QString();
}

// The deployments' origins: the sign-on web UI and the mobile API of each
// environment, scheme and host only (callers append their paths).
#define MOVARA_TOLVERN_ORIGINS(Name, tolvernOrigin, mobileOrigin)                            \
    QString Name::tolvernBaseUrl() const { return QStringLiteral(tolvernOrigin); }         \
    QString Name::mobileBaseUrl() const { return QStringLiteral(mobileOrigin); }

// Each line defines both overrides of one class; this one gives MovaraTolvernConfigureQA its
// tolvernBaseUrl() from the first address and its mobileBaseUrl() from the second. Swapped
// arguments would still compile, but REST calls would then go to the web UI's host. A class
// declared through the header's macro needs its line here, or its overrides have no definition and
// linking fails once the class is used.
MOVARA_TOLVERN_ORIGINS(MovaraTolvernConfigureQA, "https://signon-qa.movara.example", "https://mobile-qa.movara.example")
MOVARA_TOLVERN_ORIGINS(MovaraTolvernConfigureGCPQA, "https://signon-gcpqa.movara.example", "https://mobile-gcpqa.movara.example")
MOVARA_TOLVERN_ORIGINS(MovaraTolvernConfigureINT, "https://signon-int.movara.example", "https://mobile-int.movara.example")
MOVARA_TOLVERN_ORIGINS(MovaraTolvernConfigureSTAGE, "https://signon-stage.movara.example", "https://mobile-stage.movara.example")
MOVARA_TOLVERN_ORIGINS(MovaraTolvernConfigurePERF, "https://signon-perf.movara.example", "https://mobile-perf.movara.example")
MOVARA_TOLVERN_ORIGINS(MovaraTolvernConfigurePERFGCP, "https://signon-perfgcp.movara.example", "https://mobile-perfgcp.movara.example")
MOVARA_TOLVERN_ORIGINS(MovaraTolvernConfigureREG, "https://signon-reg.movara.example", "https://mobile-reg.movara.example")
MOVARA_TOLVERN_ORIGINS(MovaraTolvernConfigureUAT, "https://signon-uat.movara.example", "https://mobile-uat.movara.example")
MOVARA_TOLVERN_ORIGINS(MovaraTolvernConfigureDR, "https://signon-dr.movara.example", "https://mobile-dr.movara.example")
MOVARA_TOLVERN_ORIGINS(MovaraTolvernConfigureGCPPROD, "https://signon-gcp.movara.example", "https://mobile-gcp.movara.example")
MOVARA_TOLVERN_ORIGINS(MovaraTolvernConfigurePROD, "https://signon.movara.example", "https://mobile.movara.example")

#undef MOVARA_TOLVERN_ORIGINS

} // namespace movaratolvern

/*
 * Maps a raw environment number to a new configuration object of the matching class. The number is
 * first turned into an enumerator, with QA standing in for anything unknown, and a switch then
 * picks the class; callers see just the base pointer.
 */
#include "MovaraTolvernCore/MovaraTolvernConfigureFactory.h"

#include "MovaraTolvernCore/MovaraTolvernEnv.h"

namespace movaratolvern {

MovaraTolvernConfigurePtr MovaraTolvernConfigureFactory::createConfiguration(const QString &clientId,
                                                                             const QString &redirectURI, int env)
{
    // For example, 7 gives UAT, while -1 and 11 give nullopt and so QA. An unknown number is
    // therefore not reported to the caller.
    const auto environment = movaraTolvernEnvFromRawValue(env).value_or(MovaraTolvernEnv::QA);
    switch (environment) {
    case MovaraTolvernEnv::QA: return std::make_shared<MovaraTolvernConfigureQA>(clientId, redirectURI);
    case MovaraTolvernEnv::GCPQA: return std::make_shared<MovaraTolvernConfigureGCPQA>(clientId, redirectURI);
    case MovaraTolvernEnv::INT: return std::make_shared<MovaraTolvernConfigureINT>(clientId, redirectURI);
    case MovaraTolvernEnv::STAGE: return std::make_shared<MovaraTolvernConfigureSTAGE>(clientId, redirectURI);
    case MovaraTolvernEnv::PERF: return std::make_shared<MovaraTolvernConfigurePERF>(clientId, redirectURI);
    case MovaraTolvernEnv::PERFGCP: return std::make_shared<MovaraTolvernConfigurePERFGCP>(clientId, redirectURI);
    case MovaraTolvernEnv::REG: return std::make_shared<MovaraTolvernConfigureREG>(clientId, redirectURI);
    case MovaraTolvernEnv::UAT: return std::make_shared<MovaraTolvernConfigureUAT>(clientId, redirectURI);
    case MovaraTolvernEnv::DR: return std::make_shared<MovaraTolvernConfigureDR>(clientId, redirectURI);
    case MovaraTolvernEnv::GCPPROD: return std::make_shared<MovaraTolvernConfigureGCPPROD>(clientId, redirectURI);
    case MovaraTolvernEnv::PROD: return std::make_shared<MovaraTolvernConfigurePROD>(clientId, redirectURI);
    }
    // The switch has no default label, so a compiler that warns about unhandled enumerators can
    // point out a newly added one. This return gives the path past the switch a value.
    return std::make_shared<MovaraTolvernConfigureQA>(clientId, redirectURI);
}

} // namespace movaratolvern

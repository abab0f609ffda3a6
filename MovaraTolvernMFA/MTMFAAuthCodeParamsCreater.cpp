/*
 * Turns the values of a sign-in callback into token request parameters; absent values give
 * nullopt, while values without a code still give the client id.
 */
#include "MovaraTolvernMFA/MTMFAAuthCodeParamsCreater.h"

namespace movaratolvern {

std::optional<QVariantMap> MTMFAAuthCodeParamsCreater::parameters(const std::optional<QMap<QString, QString>> &redirect)
{
    if (!redirect)
        return std::nullopt;
    QVariantMap params{{QStringLiteral("clientId"), m_clientId}};
    const auto code = redirect->find(QStringLiteral("code"));
    if (code != redirect->cend())
        params.insert(QStringLiteral("authCode"), *code);
    return params;
}

} // namespace movaratolvern

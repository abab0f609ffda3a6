/*
 * Unwraps the user endpoint's answer layer by layer: the top-level object, its results object,
 * then the mobileUser object, which MTUser decodes. Each layer is checked before the next is
 * opened, and a failure at any of them ends in nullopt, never a partly filled response.
 */
#include "MovaraTolvernCore/MTUserResponse.h"

#include "MovaraTolvernCore/internal/JsonFields.h"

namespace movaratolvern {

std::optional<MTUserResponse> MTUserResponse::decode(const QByteArray &json, platform::Error *error)
{
    const auto object = detail::parseObject(json, error);
    if (!object)
        return std::nullopt;
    detail::JsonFields fields(*object);
    MTUserResponse response;
    response.success = fields.requiredBool(QStringLiteral("success"));
    const QVariantMap results = fields.requiredObject(QStringLiteral("results"));
    // One check covers both reads, because a failed read returns false or an empty map that looks
    // like real data. If both keys are bad, the caller hears about "success", the one read first.
    if (fields.failed()) {
        if (error)
            *error = *fields.error();
        return std::nullopt;
    }
    detail::JsonFields resultFields(results);
    const QVariantMap mobileUser = resultFields.requiredObject(QStringLiteral("mobileUser"));
    if (resultFields.failed()) {
        if (error)
            *error = *resultFields.error();
        return std::nullopt;
    }
    response.results.mobileUser = MTUser::fromJsonObject(mobileUser, error);
    if (!response.results.mobileUser)
        return std::nullopt;
    return response;
}

} // namespace movaratolvern

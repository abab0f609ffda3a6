#pragma once

#include "app/services/network/LPBaseAPIManager.h"

#include <optional>

// The signed city search of the mobile API: GET
// "/rest/v4/mmo/searchCityByKeywords" with the one parameter "q" (query
// encoded by the client base, signed with "auth_key").
class SearchCityAPIManager : public LPBaseAPIManager
{
public:
    static inline const QString kSearchCityPath = QStringLiteral("/rest/v4/mmo/searchCityByKeywords");

    using Success = std::function<void(const QString &requestId, const QVariant &answer)>;
    using Failure = std::function<void(const QString &requestId, const std::optional<platform::Error> &error)>;

    // The request id; null when nothing was sent. A null keyword fails at
    // once, without an error.
    QString searchCityByKeyword(const QString &keyword, Success success, Failure failure);
};

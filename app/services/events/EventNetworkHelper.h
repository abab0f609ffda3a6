#pragma once

#include "app/services/network/NetworkHelperBase.h"

#include <QStringList>

// The event service's requests: their paths and fixed parameters. Each
// sends one request through the client base ("appName" added there, no
// header of its own) and judges nothing: the decoded answer reaches the
// success block whatever its "success" flag says, a failure the failure
// block as the network layer reported it. Every value goes through the
// client base's query or JSON encoding.
//
// Use from the main thread; the blocks run there.
class EventNetworkHelper : public NetworkHelperBase
{
public:
    static inline const QString kFeedPath = QStringLiteral("feed");
    static inline const QString kEventDetailsPath = QStringLiteral("/rest/fitness/getEventDetails");
    static inline const QString kSaveFavoritesPath = QStringLiteral("/rest/fitness/saveFavoriteEvents");
    static inline const QString kDeleteFavoritesPath = QStringLiteral("/rest/fitness/deleteFavoriteEvents");
    static inline const QString kFavoritesPath = QStringLiteral("/rest/fitness/getFavoriteEvents");
    static inline const QString kCountActionsPath = QStringLiteral("/rest/fitness/countEventActions");

    enum ActionType { View = 0, Share = 1, Register = 2 };
    using CountSuccess = std::function<void(qint64 total)>;

    void fetchEventDetail1WithAssetId(const QString &assetId, SuccessBlock success, FailureBlock failure);
    void fetchEventDetailWithAssetId(const QString &assetId, SuccessBlock success, FailureBlock failure);
    void saveEventWithAssetIds(const QStringList &assetIds, SuccessBlock success, FailureBlock failure);
    void deleteEventWithAssetIds(const QStringList &assetIds, SuccessBlock success, FailureBlock failure);
    void fetchEventListWithParameters(const QVariantMap &parameters, SuccessBlock success, FailureBlock failure);
    void fetchFavoriteEventListWithParameters(const QVariantMap &parameters, SuccessBlock success,
                                              FailureBlock failure);

    // "VIEW", "SHARE", "REGISTER" for 0, 1, 2; null for anything else.
    static QString actionNameForType(qint64 type);
    // Counts one action of the signed-in user on an event (its asset id)
    // and answers the user's running total ("results"."total", 0 when
    // absent, whatever "success" says). An unknown type or an empty id
    // sends nothing and calls neither block.
    void postUserAction(qint64 type, const QString &eventId, CountSuccess success, FailureBlock failure);
};

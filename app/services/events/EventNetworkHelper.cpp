/*
 * Turns event operations into single GET or POST requests sent through the inherited client. The
 * event queries and favourite changes pass their parameters through withApiVersion and hand both
 * blocks on untouched. Counting a user action differs: it checks its input first, sends no version
 * and unpacks the total from the answer.
 */
#include "app/services/events/EventNetworkHelper.h"

#include <QDebug>

namespace {

// Works on its own copy, so the caller's map stays unchanged. insert() replaces an existing entry:
// an "apiVersion" passed in by the caller is overwritten with 3.
QVariantMap withApiVersion(QVariantMap parameters)
{
    parameters.insert(QStringLiteral("apiVersion"), 3);
    return parameters;
}

} // namespace

void EventNetworkHelper::fetchEventDetail1WithAssetId(const QString &assetId, SuccessBlock success,
                                                      FailureBlock failure)
{
    sendPostRequestByPath(kEventDetailsPath, {}, withApiVersion({{QStringLiteral("assetGuid"), assetId}}),
                          std::move(success), std::move(failure));
}

// Asks for the details through the feed, where the "action" parameter selects them;
// fetchEventDetail1WithAssetId posts the same "assetGuid" to a path of its own instead.
void EventNetworkHelper::fetchEventDetailWithAssetId(const QString &assetId, SuccessBlock success,
                                                     FailureBlock failure)
{
    sendGetRequestByPath(kFeedPath, {},
                         withApiVersion({{QStringLiteral("action"), QStringLiteral("getEventDetails")},
                                         {QStringLiteral("assetGuid"), assetId}}),
                         std::move(success), std::move(failure));
}

// All ids travel as one list in one request. An empty list is not filtered out and is sent as
// well.
void EventNetworkHelper::saveEventWithAssetIds(const QStringList &assetIds, SuccessBlock success,
                                               FailureBlock failure)
{
    sendPostRequestByPath(kSaveFavoritesPath, {}, withApiVersion({{QStringLiteral("assetGuids"), assetIds}}),
                          std::move(success), std::move(failure));
}

void EventNetworkHelper::deleteEventWithAssetIds(const QStringList &assetIds, SuccessBlock success,
                                                 FailureBlock failure)
{
    sendPostRequestByPath(kDeleteFavoritesPath, {}, withApiVersion({{QStringLiteral("assetGuids"), assetIds}}),
                          std::move(success), std::move(failure));
}

void EventNetworkHelper::fetchEventListWithParameters(const QVariantMap &parameters, SuccessBlock success,
                                                      FailureBlock failure)
{
    sendGetRequestByPath(kFeedPath, {}, withApiVersion(parameters), std::move(success), std::move(failure));
}

void EventNetworkHelper::fetchFavoriteEventListWithParameters(const QVariantMap &parameters, SuccessBlock success,
                                                              FailureBlock failure)
{
    sendPostRequestByPath(kFavoritesPath, {}, withApiVersion(parameters), std::move(success), std::move(failure));
}

// The null string is the mark for an unknown type, which postUserAction tests with isNull(); a new
// action needs a case here or it is never sent.
QString EventNetworkHelper::actionNameForType(qint64 type)
{
    switch (type) {
    case View:
        return QStringLiteral("VIEW");
    case Share:
        return QStringLiteral("SHARE");
    case Register:
        return QStringLiteral("REGISTER");
    default:
        return QString();
    }
}

void EventNetworkHelper::postUserAction(qint64 type, const QString &eventId, CountSuccess success,
                                        FailureBlock failure)
{
    const QString action = actionNameForType(type);
    if (eventId.isEmpty() || action.isNull()) {
        qDebug("Invalid request parameter");
        return;
    }
    // A missing or differently typed level converts to an empty map and ends as 0:
    // {"results":{"total":12}} gives 12, {} gives 0.
    sendPostRequestByPath(
        kCountActionsPath, {}, {{QStringLiteral("eventId"), eventId}, {QStringLiteral("type"), action}},
        [success = std::move(success)](const QVariant &answer) {
            // The success block may be empty; calling an empty std::function would throw.
            if (success)
                success(answer.toMap().value(QStringLiteral("results")).toMap().value(QStringLiteral("total")).toLongLong());
        },
        std::move(failure));
}

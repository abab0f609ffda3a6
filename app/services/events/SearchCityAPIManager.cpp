/*
 * Sends the keyword as one GET request and passes the outcome to whichever callbacks are set.
 */
#include "app/services/events/SearchCityAPIManager.h"

#include <QVariantMap>

QString SearchCityAPIManager::searchCityByKeyword(const QString &keyword, Success success, Failure failure)
{
    // Only a null keyword stops here, with failure called before the return; an empty one is still
    // sent.
    if (keyword.isNull()) {
        if (failure)
            failure(QString(), std::nullopt);
        return QString();
    }
    return GET(
        kSearchCityPath, QVariantMap{{QStringLiteral("q"), keyword}}, {},
        [success = std::move(success)](const QString &id, const QVariant &answer) {
            if (success)
                success(id, answer);
        },
        [failure = std::move(failure)](const QString &id, const platform::Error &error) {
            if (failure)
                failure(id, error);
        });
}

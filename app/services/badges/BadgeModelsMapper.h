#pragma once

#include "app/services/badges/Badge.h"

#include <QVariantMap>

#include <memory>
#include <optional>

class BadgeRecord;

// Converts between stored badge records, badge models and the badge
// dictionaries of the web API. On the wire the device's group
// "badge-frequency" is "badge-weekly"; every other group id is the same.
namespace BadgeModelsMapper {

// The server writes "yyyy-MM-dd'T'HH:mm:ss.SSSZ" ("+0200"); "Z" for UTC is
// read as well.
inline const QString kServerDatePattern = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSSZ");

// A record as a model (a FrequencyBadge for "badge-frequency", an EventBadge
// for "badge-event"); nullptr when the catalogue does not hold it.
BadgePtr dbBadgeMapToBadge(const BadgeRecord &record);
// A server badge as a model; nullptr when the catalogue does not hold it or
// its "earnedDate" is missing, null or not a date.
BadgePtr serverBadgeMapToBadge(const QVariantMap &dictionary);
// The upload form of a record; nullopt for no record or one without an
// earn date (0). "earnedDate" is written in UTC with format code 14.
std::optional<QVariantMap> dbBadgeMapToDictionary(const std::shared_ptr<BadgeRecord> &record);

QString mapServerGroupIdToLocal(const QString &groupId);
QString mapLocalGroupIdToServer(const QString &groupId);

// The earned date of a server badge; nullopt when it does not parse.
std::optional<QDateTime> serverDate(const QString &text);

} // namespace BadgeModelsMapper

#pragma once

#include "app/services/badges/Badge.h"

#include "platform/foundation/Error.h"

#include <QVariantList>

#include <functional>
#include <memory>

class BadgeRecord;

// Brings the user's server badges and yearly earner counts into the store
// and uploads records. Holds no state; made fresh for each use. Main thread.
class BadgeSynchronizer
{
public:
    using Success = std::function<void()>;
    using Failed = std::function<void(const platform::Error &error)>;
    using RecordList = QList<std::shared_ptr<BadgeRecord>>;

    // Downloads the user's badges. An answer whose "results" -> "badges" is
    // an array replaces the yearly counts and adds the server's badges the
    // store lacks (server date, not synced); any other answer changes
    // nothing. Both end in success; a request failure in failed.
    void syncServerBadgesToDbForUser(const QString &userId, Success success, Failed failed);
    // Uploads the records that have an earn date in one request; success at
    // once, without a request, when none has. An answer without "success"
    // true is a refusal and fails. The records are not changed: the caller
    // marks them synced.
    void uploadBages(const RecordList &records, Success success, Failed failed);

    static QVariantList convertBadgesForUpload(const RecordList &records);
    static BadgeList parseBadgesFromServerResponse(const QVariantList &badges);
    // Stores each id's largest "annualCount" under "BadgeAnnualCount",
    // replacing the previous counts entirely.
    static void saveBadgeAnnualCount(const QVariantList &badges);

    // The server badges of an answer; nullopt when it has no such array.
    static std::optional<QVariantList> badgesOfAnswer(const QVariant &answer);
};

#pragma once

#include "app/services/history/DbProvider.h"
#include "app/services/history/DbSerialQueue.h"
#include "app/services/badges/Badge.h"

#include <QList>

#include <memory>
#include <optional>

class BadgeRecord;

// The badges each user has earned, as BadgeRecord rows of the log database.
// A user holds one record per badge id, except for frequency badges: one
// per id, week and year. Every store call runs alone on the central serial
// queue, as the log layer's do.
//
// Queries answer an empty list when the fetch fails (a failed fetch counts
// as no records, so the badge is treated as new). Main thread only.
class BadgeDBManager
{
public:
    using RecordPtr = std::shared_ptr<BadgeRecord>;
    using RecordList = QList<RecordPtr>;
    using ObjectPtr = DbProvider::ObjectPtr;

    // nullptr without a provider.
    static std::shared_ptr<BadgeDBManager> initWithProvider(std::shared_ptr<DbProvider> provider);
    // The manager of the process, made on first call over the central provider.
    static std::shared_ptr<BadgeDBManager> sharedManager();
    // Puts `manager` in the shared place (tests); nullptr lets the next
    // sharedManager() make one afresh.
    static void setSharedManager(std::shared_ptr<BadgeDBManager> manager);

    RecordList allBadgesOfUser(const QString &userId);
    // The user's records not yet uploaded.
    RecordList badgesForSyncOfUser(const QString &userId);
    RecordList badgesForId(const QString &badgeId, const QString &userId);
    RecordList badgesForGroupId(const QString &group, const QString &userId);

    // Whether the user holds the badge: any record of its id, and for a
    // frequency badge one of the same week and year.
    bool isAlreadyEarnBadge(const Badge &badge, const QString &userId);
    // Stores, in order, each badge the user does not hold yet and answers
    // those (now stored, not uploaded). Badges held already keep their
    // stored date. nullopt and nothing stored without a user id.
    std::optional<BadgeList> mergeDBBadgesWithBadges(const BadgeList &badges, const std::optional<QString> &userId);

    // A new record of the user, in no context yet: type = group id, not
    // synced, week and year 0. nullptr when the store is not open.
    RecordPtr createBadge(const QString &badgeId, const QString &groupId, const QString &userId);
    // Inserts the record if needed and saves.
    std::optional<platform::Error> saveBadge(const RecordPtr &record);
    // Deletes the user's records one save each, stopping at the first
    // failure (the records after it stay).
    std::optional<platform::Error> clearAllBadgesForUser(const QString &userId);

    std::optional<platform::Error> saveObject(const ObjectPtr &object);
    std::optional<platform::Error> deleteObject(const ObjectPtr &object);
    std::optional<platform::Error> saveContext();

private:
    explicit BadgeDBManager(std::shared_ptr<DbProvider> provider);
    RecordList fetch(const platform::Predicate &condition);

    std::shared_ptr<DbProvider> m_provider;
    DbSerialQueue &m_dbSerialQueue;
};

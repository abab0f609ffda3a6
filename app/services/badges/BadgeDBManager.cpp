/*
 * Stores earned badges as records and answers queries about them, always for one user. Queries
 * build a condition and go through fetch(); merging reads the user's records once, creates and
 * saves the lacking ones, and answers the badges it added. Each provider call is its own turn on
 * the central serial queue, while records are read and filled between turns, on the caller's
 * thread.
 */
#include "app/services/badges/BadgeDBManager.h"

#include "app/services/history/BadgeRecord.h"
#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/badges/BadgeResourceManager.h"

#include <QSet>

namespace {

const QString kBadgeEntity = QStringLiteral("BadgeRecord");

// Returned by reference, so sharedManager() and setSharedManager() work on the same pointer.
std::shared_ptr<BadgeDBManager> &sharedSlot()
{
    static std::shared_ptr<BadgeDBManager> manager;
    return manager;
}

platform::Predicate ofUser(const QString &userId)
{
    return platform::Predicate::equal(QStringLiteral("userId"), userId);
}

double secondsSince1970(const QDateTime &date)
{
    // Milliseconds survive as the fraction: 1500 ms becomes 1.5.
    return static_cast<double>(date.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

// The queue is the central one whatever provider is passed, so managers over different providers
// still take turns with each other.
BadgeDBManager::BadgeDBManager(std::shared_ptr<DbProvider> provider)
    : m_provider(std::move(provider))
    , m_dbSerialQueue(CoreDataDBProvider::centralDbSerialQueue())
{
}

std::shared_ptr<BadgeDBManager> BadgeDBManager::initWithProvider(std::shared_ptr<DbProvider> provider)
{
    // The constructor is private, so this test is what lets the other methods use m_provider
    // without checking it.
    if (!provider)
        return nullptr;
    return std::shared_ptr<BadgeDBManager>(new BadgeDBManager(std::move(provider)));
}

std::shared_ptr<BadgeDBManager> BadgeDBManager::sharedManager()
{
    std::shared_ptr<BadgeDBManager> &manager = sharedSlot();
    if (!manager) // the provider is made outside the queue: making it takes the queue
        manager = initWithProvider(CoreDataDBProvider::centralDbProvider());
    return manager;
}

void BadgeDBManager::setSharedManager(std::shared_ptr<BadgeDBManager> manager)
{
    // Callers that already hold the former manager keep it; only later sharedManager() calls see
    // the new one.
    sharedSlot() = std::move(manager);
}

BadgeDBManager::RecordList BadgeDBManager::fetch(const platform::Predicate &condition)
{
    std::optional<QList<ObjectPtr>> objects;
    platform::Error ignored;
    // The lambda fills a local by reference, which relies on sync() returning only after the
    // lambda has run. The error is dropped; a failure shows as an unset `objects`.
    m_dbSerialQueue.sync([&] { objects = m_provider->fetchObjectsWithEntityName(kBadgeEntity, condition, {}, &ignored); });
    RecordList records;
    if (!objects)
        return records;
    records.reserve(objects->size());
    for (const ObjectPtr &object : *objects) {
        // Objects that are not BadgeRecords are left out, so the list holds no null pointers.
        if (auto record = std::dynamic_pointer_cast<BadgeRecord>(object))
            records << std::move(record);
    }
    return records;
}

BadgeDBManager::RecordList BadgeDBManager::allBadgesOfUser(const QString &userId)
{
    return fetch(ofUser(userId));
}

BadgeDBManager::RecordList BadgeDBManager::badgesForSyncOfUser(const QString &userId)
{
    return fetch(ofUser(userId) && platform::Predicate::equal(QStringLiteral("isSynced"), false));
}

BadgeDBManager::RecordList BadgeDBManager::badgesForId(const QString &badgeId, const QString &userId)
{
    return fetch(ofUser(userId) && platform::Predicate::equal(QStringLiteral("badgeId"), badgeId));
}

BadgeDBManager::RecordList BadgeDBManager::badgesForGroupId(const QString &group, const QString &userId)
{
    return fetch(ofUser(userId) && platform::Predicate::equal(QStringLiteral("group"), group));
}

bool BadgeDBManager::isAlreadyEarnBadge(const Badge &badge, const QString &userId)
{
    const RecordList records = badgesForId(badge.badgeId(), userId);
    if (records.isEmpty())
        return false;
    const auto *frequency = dynamic_cast<const FrequencyBadge *>(&badge);
    // Outside the frequency group, or for a badge that is not a FrequencyBadge, any record of the
    // id is enough. mergeDBBadgesWithBadges repeats this rule on its sets, so change both
    // together.
    if (badge.groupId() != FrequencyBadge::kGroupId || !frequency)
        return true;
    // Stored narrowed to 16 bits; compared the same way.
    const auto week = static_cast<qint16>(frequency->weekOfYear());
    const auto year = static_cast<qint16>(frequency->year());
    for (const RecordPtr &record : records) {
        if (record->weekOfYear() == week && record->year() == year)
            return true;
    }
    return false;
}

std::optional<BadgeList> BadgeDBManager::mergeDBBadgesWithBadges(const BadgeList &badges,
                                                                 const std::optional<QString> &userId)
{
    if (!userId)
        return std::nullopt;
    // What the user holds, read once: the same answers as isAlreadyEarnBadge
    // without a fetch per badge (a long log earns a weekly badge for most of
    // its weeks).
    QSet<QString> heldIds;
    QSet<QString> heldWeeks;
    const auto weekKey = [](const QString &badgeId, qint16 week, qint16 year) {
        // The separators keep the numbers apart: without them week 1 of year 12 and week 11 of
        // year 2 would both end in "112".
        return badgeId + u'\n' + QString::number(week) + u'\n' + QString::number(year);
    };
    for (const RecordPtr &record : allBadgesOfUser(*userId)) {
        heldIds.insert(record->badgeId());
        heldWeeks.insert(weekKey(record->badgeId(), record->weekOfYear(), record->year()));
    }

    BadgeList added;
    for (const BadgePtr &badge : badges) {
        if (!badge)
            continue;
        const auto *frequency = dynamic_cast<const FrequencyBadge *>(badge.get());
        // Stored narrowed to 16 bits; compared the same way.
        const QString week = frequency ? weekKey(badge->badgeId(), static_cast<qint16>(frequency->weekOfYear()),
                                                 static_cast<qint16>(frequency->year()))
                                       : QString();
        // If week 10 of the weekly badge is held and week 11 comes in, the id is found but the
        // week key is not, so week 11 is stored. For other badges the empty key is never looked
        // up, because the tests before it already decide.
        if (heldIds.contains(badge->badgeId())
            && (badge->groupId() != FrequencyBadge::kGroupId || !frequency || heldWeeks.contains(week)))
            continue;
        RecordPtr record = createBadge(badge->badgeId(), badge->groupId(), *userId);
        // A badge whose record could not be created is left out of the answer too.
        if (!record)
            continue;
        // The group field takes the catalogue's group name, while the group id is in the type
        // field, set by createBadge(). badgesForGroupId() matches on the group field.
        record->setGroup(BadgeResourceManager::groupNameForGroup(badge->groupId()));
        // The record has no empty state here: a badge without an earn date is stored as 0.
        record->setEarnDate(badge->earnDate() ? secondsSince1970(*badge->earnDate()) : 0.0);
        if (frequency) {
            record->setWeekOfYear(static_cast<qint16>(frequency->weekOfYear()));
            record->setYear(static_cast<qint16>(frequency->year()));
        }
        saveBadge(record); // a failed save stays pending for the next save
        // Adding the new record to both sets means a badge that occurs twice in `badges` is stored
        // and answered once.
        heldIds.insert(record->badgeId());
        heldWeeks.insert(weekKey(record->badgeId(), record->weekOfYear(), record->year()));
        added << badge;
    }
    // Runs even when nothing was added, and gives changes left pending by a failed save another
    // try.
    saveContext();
    return added;
}

BadgeDBManager::RecordPtr BadgeDBManager::createBadge(const QString &badgeId, const QString &groupId,
                                                      const QString &userId)
{
    ObjectPtr object;
    m_dbSerialQueue.sync([&] { object = m_provider->createObjectWithEntityName(kBadgeEntity); });
    // Casting a null object gives null as well, so the one test below covers both a failed
    // creation and a wrong type.
    auto record = std::dynamic_pointer_cast<BadgeRecord>(object);
    if (!record)
        return nullptr;
    record->setUserId(userId);
    record->setBadgeId(badgeId);
    record->setType(groupId);
    // badgesForSyncOfUser() finds new records by this flag.
    record->setIsSynced(false);
    record->setYear(0);
    record->setWeekOfYear(0);
    return record;
}

std::optional<platform::Error> BadgeDBManager::saveBadge(const RecordPtr &record)
{
    return saveObject(record);
}

std::optional<platform::Error> BadgeDBManager::clearAllBadgesForUser(const QString &userId)
{
    // The list is fetched in full before the first delete, and each delete takes its own queue
    // turn. An empty list also answers nullopt.
    for (const RecordPtr &record : allBadgesOfUser(userId)) {
        if (auto failure = deleteObject(record))
            return failure;
    }
    return std::nullopt;
}

std::optional<platform::Error> BadgeDBManager::saveObject(const ObjectPtr &object)
{
    std::optional<platform::Error> error;
    m_dbSerialQueue.sync([&] { error = m_provider->saveObject(object); });
    return error;
}

std::optional<platform::Error> BadgeDBManager::deleteObject(const ObjectPtr &object)
{
    std::optional<platform::Error> error;
    m_dbSerialQueue.sync([&] { error = m_provider->deleteObject(object); });
    return error;
}

std::optional<platform::Error> BadgeDBManager::saveContext()
{
    std::optional<platform::Error> error;
    m_dbSerialQueue.sync([&] { error = m_provider->saveContext(); });
    return error;
}

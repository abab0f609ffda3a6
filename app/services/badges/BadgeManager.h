#pragma once

#include "app/services/badges/Badge.h"

#include "platform/foundation/Error.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class BadgeRecord;

// Grouped badges: one list per catalogue group, in catalogue order, each
// holding that group's badges in the order of its entries (possibly none).
using GroupedBadges = QList<BadgeList>;

// What the rest of the app asks of badges.
class BadgeManagerProtocol
{
public:
    using Complete = std::function<void()>;
    using Failed = std::function<void(const platform::Error &error)>;
    using BadgeComplete = std::function<void(const BadgePtr &badge)>;
    using GroupedComplete = std::function<void(const GroupedBadges &badges)>;

    virtual ~BadgeManagerProtocol() = default;
    virtual BadgeList getBadgesForPopUp() = 0;
    virtual std::optional<BadgeList> getCommunityBadgesForPopUp(qint64 cheerCount) = 0;
    virtual void increaseActionCountForEvent(const QString &eventId, int actionType, BadgeComplete complete,
                                             Failed failed) = 0;
    virtual std::optional<GroupedBadges> getAllBadges() = 0;
    virtual void getAllBadgesForFriend(const QString &userId, GroupedComplete complete, Failed failed) = 0;
    virtual void syncBadgesWithServerComplete(Complete complete, Failed failed) = 0;
    virtual qint64 countOfAllKindsBadge() = 0;
    virtual qint64 countOfEarnedBadgeInBadges(const std::optional<GroupedBadges> &badges) = 0;
};

// The one entry point through which the app earns, lists and synchronises
// badges for the signed-in user (the user's numeric id as decimal text).
// Holds no state of its own: the badge store and the yearly counts in the
// preferences are its state. A badge is new exactly once: the merge that
// first finds it stores it.
//
// With nobody signed in, the pop-up and list operations answer nothing and
// store nothing; synchronisation and the friend request call no block.
// Main thread only; callbacks run there.
class BadgeManager : public BadgeManagerProtocol
{
public:
    static BadgeManager &sharedInstance();

    static inline const QString kErrorDomain = QStringLiteral("kova.app.badge");
    enum ErrorCode { NoBadgesInAnswer = 10, AccountChanged = 11 };

    // The signed-in user's id; none when signed out or the record has no id.
    static std::optional<QString> currentUserId();

    // After a workout: stores the badges the local log newly earns, starts
    // the upload of every unsynced record (a failure leaves them for the next
    // synchronisation) and answers, in group order, the last new badge of
    // each group that has any. Empty when signed out or nothing is new.
    BadgeList getBadgesForPopUp() override;
    // The new community badges of the count, latest catalogue entry first;
    // uploaded by the next synchronisation.
    std::optional<BadgeList> getCommunityBadgesForPopUp(qint64 cheerCount) override;
    // The new event badges of the count: the one of highest catalogue order
    // when several are new at once.
    std::optional<BadgeList> getViewEventBadgesForPopUp(qint64 count);
    std::optional<BadgeList> getShareEventBadgesForPopUp(qint64 count);
    std::optional<BadgeList> getRegisterEventBadgesForPopUp(qint64 count);
    // Counts the action at the service (EventActionCounter); `complete`
    // gets the one new badge the count earns, or nullptr. A type outside
    // 0..2 or no event id sends nothing and calls neither block.
    void increaseActionCountForEvent(const QString &eventId, int actionType, BadgeComplete complete,
                                     Failed failed) override;
    // The user's badges with placeholders for those not earned.
    std::optional<GroupedBadges> getAllBadges() override;
    // Another user's earned badges from the service (nothing stored). An
    // answer without a badge array calls `failed` (kErrorDomain,
    // NoBadgesInAnswer), so a waiting screen always ends.
    void getAllBadgesForFriend(const QString &userId, GroupedComplete complete, Failed failed) override;
    // Downloads the server's badges into the store, stores what the local log
    // earns (no pop-up), then uploads every unsynced record and marks those
    // synced. A failed download uploads nothing; so does one that answers
    // after another account (or nobody) signed in, which fails as
    // kErrorDomain/AccountChanged: the runs on the device would be counted
    // for the wrong user, and the upload would go to the other's server.
    void syncBadgesWithServerComplete(Complete complete, Failed failed) override;
    // Entries over all catalogue groups.
    qint64 countOfAllKindsBadge() override;
    // Distinct ids among the earned badges; 0 for none.
    qint64 countOfEarnedBadgeInBadges(const std::optional<GroupedBadges> &badges) override;

    void updateBadgesSyncStateTrue(const QList<std::shared_ptr<BadgeRecord>> &records);
    BadgeList parseBadgesFromResponseArray(const QVariantList &badges);
    GroupedBadges groupAndSortBadges(const BadgeList &badges, bool needAddPlaceholder);
    BadgeList sortGroupBadges(const BadgeList &badges, const QString &groupId, bool needAddPlaceholder);

private:
    BadgeManager() = default;
    std::optional<BadgeList> eventBadgesForPopUp(const BadgeList &candidates);
};

/*
 * Turns badge candidates into stored, uploaded and displayable badges for the signed-in user.
 * Candidates come from the local log or from a count and go through the store's merge, whose
 * answer, the badges it added, is what a pop-up shows. Lists read from the store or from a
 * friend's answer pass through groupAndSortBadges(), where the catalogue decides the groups and
 * the order inside them. Synchronisation runs download, merge, upload and marking in that order,
 * and a step that fails ends the chain.
 */
#include "app/services/badges/BadgeManager.h"

#include "app/services/account/LoginManager.h"
#include "app/services/history/BadgeRecord.h"
#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/badges/BadgeDBManager.h"
#include "app/services/badges/BadgeGenerator.h"
#include "app/services/badges/BadgeModelsMapper.h"
#include "app/services/badges/BadgeNetworkHelper.h"
#include "app/services/badges/BadgeResourceManager.h"
#include "app/services/badges/BadgeSynchronizer.h"
#include "app/services/badges/EventActionCounter.h"
#include "app/base/preferences/kovaUserDefaultStorage.h"

#include <QSet>

#include <algorithm>

namespace {

// Uploads the user's unsynced records and marks exactly those synced once
// the upload succeeded.
void uploadUnsynced(const QString &userId, std::function<void()> done,
                    std::function<void(const platform::Error &)> failed)
{
    // The list is taken once and shared with the success block. A record stored while the upload
    // is running is therefore not marked synced without having been sent.
    const auto records = BadgeDBManager::sharedManager()->badgesForSyncOfUser(userId);
    BadgeSynchronizer().uploadBages(
        records,
        [records, done] {
            // Marked and saved before the caller is told, so done() already finds the records
            // synced.
            BadgeManager::sharedInstance().updateBadgesSyncStateTrue(records);
            if (done)
                done();
        },
        std::move(failed));
}

// An empty optional compares less than any date. In sortGroupBadges() a badge without a date
// therefore sorts first and is not taken for the latest while a dated one is present.
std::optional<QDateTime> earnDateOf(const BadgePtr &badge)
{
    return badge->earnDate();
}

} // namespace

BadgeManager &BadgeManager::sharedInstance()
{
    static BadgeManager manager;
    return manager;
}

std::optional<QString> BadgeManager::currentUserId()
{
    const auto user = LoginManager::sharedInstance().loggedInUser();
    if (!user || !user->userId().isValid() || user->userId().isNull())
        return std::nullopt;
    // Without the flag, an id that is not a number would convert to 0 and be used as user "0".
    bool ok = false;
    const qint64 id = user->userId().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    // Written back from the number, so that one user has one key: the text "007" and the number 7
    // both give "7".
    return QString::number(id);
}

BadgeList BadgeManager::getBadgesForPopUp()
{
    const std::optional<QString> userId = currentUserId();
    if (!userId)
        return {};
    // The merge has stored the new badges by the time it answers. If it gives no answer, nothing
    // counts as new, but the upload below still runs.
    const BadgeList added = BadgeDBManager::sharedManager()
                                ->mergeDBBadgesWithBadges(BadgeGenerator::calculateBadgesFromLocalWorkoutLogs(), userId)
                                .value_or(BadgeList{});
    // Started after the merge so that the badges just added are among the unsynced records. The
    // pop-up does not depend on its outcome.
    uploadUnsynced(*userId, nullptr, nullptr); // a failure leaves them for the next synchronisation

    BadgeList shown;
    // Grouped without placeholders, because the last entry is the one shown and it must be an
    // earned badge. If a group newly gains its first and second catalogue entries, only the second
    // is shown; both are stored.
    for (const BadgeList &group : groupAndSortBadges(added, false)) {
        if (!group.isEmpty())
            shown << group.last();
    }
    return shown;
}

std::optional<BadgeList> BadgeManager::getCommunityBadgesForPopUp(qint64 cheerCount)
{
    const std::optional<QString> userId = currentUserId();
    if (!userId)
        return std::nullopt;
    // The merge's own optional is passed on, so a merge without an answer stays nullopt here,
    // where the event pop-ups turn it into an empty list.
    return BadgeDBManager::sharedManager()->mergeDBBadgesWithBadges(
        BadgeGenerator::getCommunityBadgesWithCheerCount(cheerCount), userId);
}

// Common end of the view, share and register pop-ups. It answers at most one badge, which
// increaseActionCountForEvent() relies on when it tests for a size of exactly 1.
std::optional<BadgeList> BadgeManager::eventBadgesForPopUp(const BadgeList &candidates)
{
    const std::optional<QString> userId = currentUserId();
    if (!userId)
        return std::nullopt;
    BadgeList added = BadgeDBManager::sharedManager()->mergeDBBadgesWithBadges(candidates, userId).value_or(BadgeList{});
    // Ascending, so the highest order ends up last. If a count newly earns orders 1 and 2, the
    // merge has added both and the pop-up gets order 2.
    std::stable_sort(added.begin(), added.end(),
                     [](const BadgePtr &a, const BadgePtr &b) { return a->order() < b->order(); });
    if (added.size() >= 2)
        return BadgeList{added.last()};
    return added;
}

std::optional<BadgeList> BadgeManager::getViewEventBadgesForPopUp(qint64 count)
{
    // Asked before the candidates are generated, so none are built when nobody is signed in;
    // eventBadgesForPopUp() asks again for the id it stores under.
    if (!currentUserId())
        return std::nullopt;
    return eventBadgesForPopUp(BadgeGenerator::getViewEventBadgesWithCheerCount(count));
}

std::optional<BadgeList> BadgeManager::getShareEventBadgesForPopUp(qint64 count)
{
    if (!currentUserId())
        return std::nullopt;
    return eventBadgesForPopUp(BadgeGenerator::getShareEventBadgesWithCheerCount(count));
}

std::optional<BadgeList> BadgeManager::getRegisterEventBadgesForPopUp(qint64 count)
{
    if (!currentUserId())
        return std::nullopt;
    return eventBadgesForPopUp(BadgeGenerator::getRegisterEventBadgesWithCheerCount(count));
}

void BadgeManager::increaseActionCountForEvent(const QString &eventId, int actionType, BadgeComplete complete,
                                               Failed failed)
{
    if (eventId.isEmpty() || actionType < EventActionView || actionType > EventActionRegister)
        return;
    // The total in the service's answer decides the badges, not a count kept here. The user is
    // looked up when that answer arrives, so after a sign-out in between, complete gets nullptr.
    EventActionCounter::current().postUserAction(
        actionType, eventId,
        [this, actionType, complete](qint64 total) {
            std::optional<BadgeList> badges;
            switch (actionType) {
            case EventActionRegister: badges = getRegisterEventBadgesForPopUp(total); break;
            case EventActionShare: badges = getShareEventBadgesForPopUp(total); break;
            // Only the view type reaches the default, since the range check above has refused
            // every value outside the three.
            default: badges = getViewEventBadgesForPopUp(total); break;
            }
            if (complete)
                complete(badges && badges->size() == 1 ? badges->first() : nullptr);
        },
        [failed](const platform::Error &error) {
            if (failed)
                failed(error);
        });
}

std::optional<GroupedBadges> BadgeManager::getAllBadges()
{
    const std::optional<QString> userId = currentUserId();
    if (!userId)
        return std::nullopt;
    BadgeList badges;
    for (const auto &record : BadgeDBManager::sharedManager()->allBadgesOfUser(*userId)) {
        if (auto badge = BadgeModelsMapper::dbBadgeMapToBadge(*record))
            badges << badge;
    }
    // With placeholders, so catalogue entries the user has not earned appear in their places too.
    return groupAndSortBadges(badges, true);
}

void BadgeManager::getAllBadgesForFriend(const QString &userId, GroupedComplete complete, Failed failed)
{
    // An empty id sends no request and calls neither block.
    if (userId.isEmpty())
        return;
    // Both blocks hold the helper, which keeps it alive for as long as the request holds either of
    // them.
    auto helper = std::make_shared<BadgeNetworkHelper>();
    helper->getBadgesForFriend(
        userId,
        [this, helper, complete, failed](const QVariant &answer) {
            const auto badges = BadgeSynchronizer::badgesOfAnswer(answer);
            if (!badges) {
                if (failed)
                    failed(platform::Error::make(kErrorDomain, NoBadgesInAnswer,
                                                 QStringLiteral("The answer holds no badges.")));
                return;
            }
            if (complete)
                complete(groupAndSortBadges(parseBadgesFromResponseArray(*badges), false));
        },
        [helper, failed](const platform::Error &error) {
            if (failed)
                failed(error);
        });
}

void BadgeManager::syncBadgesWithServerComplete(Complete complete, Failed failed)
{
    const std::optional<QString> userId = currentUserId();
    if (!userId)
        return;
    // Remembered before the download, to be compared once the answer arrives.
    const QString account = WorkoutLogAccounts::signedInAccount();
    BadgeSynchronizer().syncServerBadgesToDbForUser(
        *userId,
        [userId = *userId, account, complete, failed] {
            // Checked before anything is merged or uploaded here, because the local log is read
            // for whoever is signed in at that moment, while userId is still the one the download
            // was started for.
            if (WorkoutLogAccounts::signedInAccount() != account || currentUserId() != userId) {
                if (failed)
                    failed(platform::Error::make(kErrorDomain, AccountChanged,
                                                 QStringLiteral("Another account signed in during the badge sync.")));
                return;
            }
            // Follows the download so that badges the server already holds are in the store before
            // the local log is judged against it.
            BadgeDBManager::sharedManager()->mergeDBBadgesWithBadges(BadgeGenerator::calculateBadgesFromLocalWorkoutLogs(),
                                                                     userId);
            uploadUnsynced(userId, complete, [failed](const platform::Error &error) {
                if (failed)
                    failed(error);
            });
        },
        [failed](const platform::Error &error) {
            if (failed)
                failed(error);
        });
}

qint64 BadgeManager::countOfAllKindsBadge()
{
    qint64 count = 0;
    for (const QString &groupId : BadgeResourceManager::allGroupIds())
        count += BadgeResourceManager::allKindsBadgesForGroup(groupId).size();
    return count;
}

// Counts ids, not badges, to be comparable with countOfAllKindsBadge(): a weekly badge earned in
// three weeks appears three times in its group but is one catalogue entry and counts 1.
qint64 BadgeManager::countOfEarnedBadgeInBadges(const std::optional<GroupedBadges> &badges)
{
    if (!badges)
        return 0;
    QSet<QString> ids;
    for (const BadgeList &group : *badges) {
        for (const BadgePtr &badge : group) {
            if (badge && badge->isEarn())
                ids.insert(badge->badgeId());
        }
    }
    return ids.size();
}

void BadgeManager::updateBadgesSyncStateTrue(const QList<std::shared_ptr<BadgeRecord>> &records)
{
    // All flags are set first and then saved together, with one save for the whole list.
    for (const auto &record : records)
        record->setIsSynced(true);
    BadgeDBManager::sharedManager()->saveContext();
}

BadgeList BadgeManager::parseBadgesFromResponseArray(const QVariantList &badges)
{
    return BadgeSynchronizer::parseBadgesFromServerResponse(badges);
}

// Walks the catalogue's groups, not the badges. Each group gets a list even when it is empty, so a
// position in the result always means the same group. A badge whose group is not in the catalogue
// drops out.
GroupedBadges BadgeManager::groupAndSortBadges(const BadgeList &badges, bool needAddPlaceholder)
{
    GroupedBadges grouped;
    for (const QString &groupId : BadgeResourceManager::allGroupIds()) {
        BadgeList ofGroup;
        for (const BadgePtr &badge : badges) {
            if (badge && badge->groupId() == groupId)
                ofGroup << badge;
        }
        grouped << sortGroupBadges(ofGroup, groupId, needAddPlaceholder);
    }
    return grouped;
}

// Walks the catalogue entries of the group and collects the badges of each id, so the result
// follows catalogue order whatever the input order, and a badge with an unknown id is left out.
// The badges are changed in place: callers holding the same pointers see the new people count.
BadgeList BadgeManager::sortGroupBadges(const BadgeList &badges, const QString &groupId, bool needAddPlaceholder)
{
    const QVariantMap counts = kovaUserDefaultStorage::badgeAnnualCount().toMap();
    BadgeList sorted;
    for (const QVariant &item : BadgeResourceManager::allKindsBadgesForGroup(groupId)) {
        const QString id = item.toMap().value(QStringLiteral("id")).toString();
        // An id without a stored count gives 0. This value replaces the count the mapper put on
        // the badge.
        const qint64 count = counts.value(id).toLongLong();
        BadgeList matches;
        for (const BadgePtr &badge : badges) {
            if (badge->badgeId() == id)
                matches << badge;
        }
        if (matches.size() == 1) {
            matches.first()->setEarnedPeopleCount(count);
            sorted << matches.first();
        } else if (matches.size() > 1) {
            // Oldest first, so the last match is the most recently earned one.
            std::stable_sort(matches.begin(), matches.end(),
                             [](const BadgePtr &a, const BadgePtr &b) { return earnDateOf(a) < earnDateOf(b); });
            for (const BadgePtr &badge : matches)
                badge->setEarnedPeopleCount(count);
            // The weekly badge keeps all its matches: weeks 2, 3 and 5 give three entries in that
            // order. Any other id earned more than once is reduced to its latest.
            if (matches.last()->badgeId() == FrequencyWeeklyBadge::kBadgeId)
                sorted << matches; // one per earned week
            else
                sorted << matches.last();
        } else if (needAddPlaceholder) {
            // A plain Badge whatever the group, with no earn date set. If the catalogue cannot
            // supply it, the entry is skipped.
            if (auto placeholder = Badge::make<Badge>(id, groupId)) {
                placeholder->setEarnedPeopleCount(count);
                sorted << placeholder;
            }
        }
    }
    return sorted;
}

/*
 * Moves badges between the web service and the local store in both directions. A download is
 * checked for its badge array, and that one array feeds both the yearly counts and the merge into
 * the database. An upload turns records into dictionaries, sends them in one request and reads the
 * answer for acceptance. Results reach the caller through callbacks, either of which may be left
 * empty.
 */
#include "app/services/badges/BadgeSynchronizer.h"

#include "app/services/Global.h"
#include "app/services/history/BadgeRecord.h"
#include "app/services/badges/BadgeDBManager.h"
#include "app/services/badges/BadgeModelsMapper.h"
#include "app/services/badges/BadgeNetworkHelper.h"
#include "app/base/preferences/kovaUserDefaultStorage.h"

std::optional<QVariantList> BadgeSynchronizer::badgesOfAnswer(const QVariant &answer)
{
    // A level that is missing or is not a map converts to an empty map, so a malformed answer ends
    // as an invalid variant and gives nullopt. An empty array is still a valid answer.
    const QVariant badges =
        answer.toMap().value(QStringLiteral("results")).toMap().value(QStringLiteral("badges"));
    if (badges.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return badges.toList();
}

void BadgeSynchronizer::syncServerBadgesToDbForUser(const QString &userId, Success success, Failed failed)
{
    // The callbacks hold copies of this pointer, so the helper lives at least as long as they do;
    // the local one is gone when this method returns.
    auto helper = std::make_shared<BadgeNetworkHelper>();
    helper->getBadgesForCurrentUserSuccess(
        [helper, userId, success](const QVariant &answer) {
            if (const auto badges = badgesOfAnswer(answer)) {
                // The counts come from the raw array, so they also cover entries that the parser
                // below drops for want of a model.
                saveBadgeAnnualCount(*badges);
                BadgeDBManager::sharedManager()->mergeDBBadgesWithBadges(parseBadgesFromServerResponse(*badges),
                                                                         userId);
            }
            if (success)
                success();
        },
        [helper, failed](const platform::Error &error) {
            if (failed)
                failed(error);
        });
}

void BadgeSynchronizer::uploadBages(const RecordList &records, Success success, Failed failed)
{
    const QVariantList badges = convertBadgesForUpload(records);
    if (badges.isEmpty()) {
        if (success)
            success();
        return;
    }
    auto helper = std::make_shared<BadgeNetworkHelper>();
    helper->syncBadges(
        badges,
        [helper, success, failed](const QVariant &answer) {
            // A refusal stores nothing: the badges stay waiting for the next
            // synchronisation, as a workout refused on upload does.
            if (!Global::isServiceSuccess(answer)) {
                if (failed) {
                    failed(platform::Error::make(BadgeNetworkHelper::kErrorDomain, BadgeNetworkHelper::UploadRefused,
                                                 QStringLiteral("The service refused the badges.")));
                }
                return;
            }
            if (success)
                success();
        },
        [helper, failed](const platform::Error &error) {
            if (failed)
                failed(error);
        });
}

QVariantList BadgeSynchronizer::convertBadgesForUpload(const RecordList &records)
{
    QVariantList badges;
    for (const auto &record : records) {
        // A record the mapper gives no dictionary for is left out, so the result may be shorter
        // than the input and positions need not match.
        if (auto dictionary = BadgeModelsMapper::dbBadgeMapToDictionary(record))
            badges << *dictionary;
    }
    return badges;
}

BadgeList BadgeSynchronizer::parseBadgesFromServerResponse(const QVariantList &badges)
{
    BadgeList models;
    for (const QVariant &badge : badges) {
        if (auto model = BadgeModelsMapper::serverBadgeMapToBadge(badge.toMap()))
            models << model;
    }
    return models;
}

void BadgeSynchronizer::saveBadgeAnnualCount(const QVariantList &badges)
{
    QVariantMap counts;
    for (const QVariant &item : badges) {
        const QVariantMap badge = item.toMap();
        const QString id = badge.value(QStringLiteral("id")).toString();
        const qint64 count = badge.value(QStringLiteral("annualCount")).toLongLong();
        // Keeps the largest count per id: 3, 7, 5 for one id ends as 7. The contains() test is
        // needed because an absent id reads as 0, so a first count of 0 would otherwise not be
        // stored.
        if (!counts.contains(id) || counts.value(id).toLongLong() < count)
            counts.insert(id, count);
    }
    kovaUserDefaultStorage::saveBadgeAnnualCount(counts);
}

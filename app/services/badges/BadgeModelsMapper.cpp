/*
 * Translates a badge between the stored record, the model and the dictionary of the web API. Both
 * readers pick the model class by the device's group id and then fill in the date and people
 * count; the upload form is built straight from the record, without a model in between. What
 * cannot be converted gives nullptr or nullopt, so a caller can skip one badge and keep the
 * others.
 */
#include "app/services/badges/BadgeModelsMapper.h"

#include "app/base/foundation/DateHelper.h"
#include "app/services/history/BadgeRecord.h"
#include "platform/codec/Json.h"

#include <cmath>

#include <QTimeZone>

namespace BadgeModelsMapper {

namespace {

const QString kLocalFrequency = QStringLiteral("badge-frequency");
const QString kServerWeekly = QStringLiteral("badge-weekly");
const QString kEventGroup = QStringLiteral("badge-event");
constexpr qint32 kUploadDateFormat = 14;

// Rounded, not cut off: 1.9996 seconds become 2000 ms instead of 1999. The fixed UTC zone keeps
// the result independent of the device's time zone.
QDateTime fromSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(seconds * 1000.0)), QTimeZone::utc());
}

} // namespace

QString mapServerGroupIdToLocal(const QString &groupId)
{
    return groupId == kServerWeekly ? kLocalFrequency : groupId;
}

QString mapLocalGroupIdToServer(const QString &groupId)
{
    return groupId == kLocalFrequency ? kServerWeekly : groupId;
}

std::optional<QDateTime> serverDate(const QString &text)
{
    // A numeric offset is tried first. Only if that fails is a final "Z" rewritten, so that
    // "10:00:00.000Z" becomes "10:00:00.000+0000" and the same pattern can read it.
    if (const auto date = DateHelper::dateFromDateString(text, kServerDatePattern))
        return date;
    // The UTC designator in place of a numeric offset.
    if (text.endsWith(u'Z'))
        return DateHelper::dateFromDateString(text.chopped(1) + QStringLiteral("+0000"), kServerDatePattern);
    return std::nullopt;
}

BadgePtr dbBadgeMapToBadge(const BadgeRecord &record)
{
    const QString type = record.type();
    BadgePtr badge;
    // Built as its own class because week and year exist only for this group. A null from make()
    // is carried on to the common check after the branches.
    if (type == kLocalFrequency) {
        auto frequency = Badge::make<FrequencyBadge>(record.badgeId(), type);
        if (frequency) {
            frequency->setWeekOfYear(record.weekOfYear());
            frequency->setYear(record.year());
        }
        badge = frequency;
    } else if (type == kEventGroup) {
        badge = Badge::make<EventBadge>(record.badgeId(), type);
    } else {
        badge = Badge::make<Badge>(record.badgeId(), type);
    }
    if (!badge)
        return nullptr;
    badge->setEarnDate(fromSeconds(record.earnDate()));
    badge->setEarnedPeopleCount(record.annualCount());
    return badge;
}

BadgePtr serverBadgeMapToBadge(const QVariantMap &dictionary)
{
    const QVariant earned = dictionary.value(QStringLiteral("earnedDate"));
    // The type is tested because toString() would also turn a number into text; a numeric date is
    // refused here, not handed to the parser.
    if (!earned.isValid() || platform::Json::isNull(earned) || earned.typeId() != QMetaType::QString)
        return nullptr;
    const std::optional<QDateTime> date = serverDate(earned.toString());
    if (!date)
        return nullptr; // skipped like a missing date: never stored dated 1970
    // Renamed before the class is chosen. Left as "badge-weekly", the group would miss the
    // comparison below and the badge would lose its week and year.
    const QString groupId = mapServerGroupIdToLocal(dictionary.value(QStringLiteral("type")).toString());
    const QString badgeId = dictionary.value(QStringLiteral("id")).toString();
    BadgePtr badge;
    if (groupId == kLocalFrequency) {
        auto frequency = Badge::make<FrequencyBadge>(badgeId, groupId);
        if (frequency) {
            // A missing week or year reads as 0 and does not reject the badge.
            frequency->setWeekOfYear(dictionary.value(QStringLiteral("weekOfYear")).toLongLong());
            frequency->setYear(dictionary.value(QStringLiteral("year")).toLongLong());
        }
        badge = frequency;
    } else {
        // Event badges from the server become plain Badge objects too; dbBadgeMapToBadge() is what
        // makes an EventBadge, from the stored record.
        badge = Badge::make<Badge>(badgeId, groupId);
    }
    if (!badge)
        return nullptr;
    badge->setEarnDate(*date);
    badge->setEarnedPeopleCount(dictionary.value(QStringLiteral("annualCount")).toLongLong());
    return badge;
}

std::optional<QVariantMap> dbBadgeMapToDictionary(const std::shared_ptr<BadgeRecord> &record)
{
    // Zero stands for no date; converted, it would be uploaded as the start of 1970.
    if (!record || record->earnDate() == 0)
        return std::nullopt;
    QVariantMap dictionary{
        {QStringLiteral("id"), record->badgeId()},
        {QStringLiteral("type"), mapLocalGroupIdToServer(record->type())},
        {QStringLiteral("group"), record->group()},
        {QStringLiteral("earnedDate"), DateHelper::dateStringWithFormat(fromSeconds(record->earnDate()), kUploadDateFormat)},
    };
    // Tests the record's own type, which still has the device's name; the renamed one is only in
    // the dictionary.
    if (record->type() == kLocalFrequency) {
        dictionary.insert(QStringLiteral("year"), static_cast<qint64>(record->year()));
        dictionary.insert(QStringLiteral("weekOfYear"), static_cast<qint64>(record->weekOfYear()));
    }
    return dictionary;
}

} // namespace BadgeModelsMapper

/*
 * Decides which badges a value, an event count or a list of workout dates earns, and looks up a
 * badge's texts, image and order by its id and group. The creators read thresholds from the
 * catalogue, build through make() and stamp the badges of one call with the same time. They don't
 * check what the user already holds, so the same input earns the same badges again;
 * BadgeDBManager::mergeDBBadgesWithBadges filters those out.
 */
#include "app/services/badges/Badge.h"

#include "app/services/badges/BadgeCalendar.h"
#include "app/services/badges/BadgeResourceManager.h"
#include "platform/dispatch/Clock.h"

#include <QTimeZone>

namespace {

QDateTime now()
{
    // The clock's value is scaled from seconds to milliseconds and the cast cuts the rest: 1.2345
    // becomes 1234.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(platform::Clock::current().now() * 1000.0),
                                          QTimeZone::utc());
}

double conditionOf(const QVariantMap &entry)
{
    // In the value and event rules an entry at 0 is met by every value from 0 up.
    return entry.value(QStringLiteral("condition")).toDouble(); // missing: 0
}

// The value rule: every entry `value` reaches, the last catalogue entry
// first, earned now.
template <class Kind>
BadgeList badgesReachedBy(double value, const QString &groupId)
{
    BadgeList badges;
    const QVariantList entries = BadgeResourceManager::allKindsBadgesForGroup(groupId);
    const QDateTime earned = now();
    // Every reached entry counts, not just the highest: with thresholds 10, 50 and 100 in
    // catalogue order, a value of 60 gives the 50 badge, then the 10 badge.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
        const QVariantMap entry = it->toMap();
        if (!Badge::isPropertyMeetBadgeCondition(value, conditionOf(entry)))
            continue;
        if (auto badge = Badge::make<Kind>(entry.value(QStringLiteral("id")).toString(), groupId)) {
            badge->setEarnDate(earned);
            badges << badge;
        }
    }
    return badges;
}

QString eventKeyword(int type)
{
    switch (type) {
    case EventActionView: return QStringLiteral("view");
    case EventActionShare: return QStringLiteral("share");
    case EventActionRegister: return QStringLiteral("register");
    // The empty keyword tells createEventBadgesWithValue that the type is unknown.
    default: return {};
    }
}

} // namespace

bool Badge::existsInCatalogue(const QString &badgeId, const QString &groupId)
{
    for (const QVariant &entry : BadgeResourceManager::allKindsBadgesForGroup(groupId)) {
        // The id comparison is case-sensitive. make() runs this scan before it creates anything.
        if (entry.toMap().value(QStringLiteral("id")).toString() == badgeId)
            return true;
    }
    return false;
}

QString Badge::name() const
{
    return BadgeResourceManager::nameForBadge(m_badgeId, m_groupId);
}

QString Badge::earnMessage() const
{
    return BadgeResourceManager::earnMessageforBadge(m_badgeId, m_groupId);
}

platform::ui::Image Badge::badgeImage() const
{
    return BadgeResourceManager::imageForBadge(m_badgeId, m_groupId);
}

QString Badge::groupName() const
{
    return BadgeResourceManager::groupNameForGroup(m_groupId);
}

qint32 Badge::order() const
{
    return BadgeResourceManager::orderForBadge(m_badgeId, m_groupId);
}

QString Badge::messageForUser(const std::optional<QString> &user) const
{
    // A missing message becomes an empty string, so callers need no optional.
    return BadgeResourceManager::messageForBadge(m_badgeId, m_groupId, user).value_or(QString());
}

bool Badge::isPropertyMeetBadgeCondition(double value, double condition)
{
    // The threshold itself counts: 50 meets 50.
    return value >= condition;
}

bool FrequencyBadge::isEqual(const Badge &other) const
{
    // The cast gives null for a badge of another kind, which makes the two unequal. The earn date
    // is not compared.
    const auto *frequency = dynamic_cast<const FrequencyBadge *>(&other);
    return frequency && frequency->badgeId() == badgeId() && frequency->groupId() == groupId()
           && frequency->weekOfYear() == m_weekOfYear && frequency->year() == m_year;
}

BadgeList DistanceBadge::createBadgesWithValue(double miles)
{
    return badgesReachedBy<DistanceBadge>(miles, kGroupId);
}

BadgeList EffortBadge::createBadgesWithValue(double calories)
{
    return badgesReachedBy<EffortBadge>(calories, kGroupId);
}

BadgeList CommunityBadge::createBadgesWithValue(double highFives)
{
    return badgesReachedBy<CommunityBadge>(highFives, kGroupId);
}

BadgeList EventBadge::createEventBadgesWithValue(double count, int type)
{
    BadgeList badges;
    const QString keyword = eventKeyword(type);
    // This return is needed because contains() is true for an empty keyword, so an unknown type
    // would otherwise match every id.
    if (keyword.isEmpty())
        return badges;
    const QDateTime earned = now();
    for (const QVariant &item : BadgeResourceManager::allKindsBadgesForGroup(kGroupId)) {
        const QVariantMap entry = item.toMap();
        const QString id = entry.value(QStringLiteral("id")).toString();
        if (!id.contains(keyword) || !isPropertyMeetBadgeCondition(count, conditionOf(entry)))
            continue;
        if (auto badge = make<EventBadge>(id, kGroupId)) {
            badge->setEarnDate(earned);
            badges << badge;
        }
    }
    return badges;
}

QString EventBadge::messageForUser(const std::optional<QString> &) const
{
    const QVariantMap entry = BadgeResourceManager::dictionaryOfBadge(badgeId(), groupId());
    const QVariant message = entry.value(QStringLiteral("message"));
    // Only real text is accepted; a missing message or one of another type gives an empty string
    // instead of a converted value.
    if (message.typeId() != QMetaType::QString)
        return {};
    return BadgeResourceManager::replaceSubject(message.toString(), QString());
}

BadgeList FrequencyWeeklyBadge::createBadgesWithWorkoutLogEndDates(const QList<QDateTime> &endDates)
{
    BadgeList badges;
    const QVariantMap entry = BadgeResourceManager::dictionaryOfBadge(kBadgeId, kGroupId);
    const double needed = conditionOf(entry); // missing: 0, never reached
    const BadgeCalendar calendar;
    const QDateTime earned = now();

    // The run of workouts in the current week. A week is its number and the
    // year it belongs to, so workouts a year apart in equally numbered weeks
    // are two weeks.
    qint64 runLength = 0;
    BadgeCalendar::Day runWeek;
    for (const QDateTime &date : endDates) {
        const BadgeCalendar::Day day = calendar.dayOf(date);
        // Before the first date runWeek holds only zeros, so runLength guards the comparison. Only
        // neighbouring dates are compared, which is why endDates must be sorted: a week split by
        // another week's date would start counting again from 1.
        const bool sameWeek = runLength > 0 && day.weekOfYear == runWeek.weekOfYear
                              && day.yearForWeek == runWeek.yearForWeek;
        if (!sameWeek) {
            runLength = 1;
            runWeek = day;
            continue;
        }
        ++runLength;
        // Testing for equality, not "at least", gives one badge per week. With a condition of 3,
        // four workouts in a week count 1, 2, 3, 4 and only the third one earns.
        if (static_cast<double>(runLength) != needed)
            continue;
        if (auto badge = make<FrequencyWeeklyBadge>(kBadgeId, kGroupId)) {
            badge->setEarnDate(earned);
            badge->setWeekOfYear(day.weekOfYear);
            // The week's own year: the last days of December can lie in week 1
            // of the next year, and (week, year) must name one week only.
            badge->setYear(day.yearForWeek);
            badges << badge;
        }
    }
    return badges;
}

BadgeList FrequencyAnnualBadge::createBadgesWithWorkoutLogEndDates(const QList<QDateTime> &endDates)
{
    const QVariantMap entry = BadgeResourceManager::dictionaryOfBadge(kBadgeId, kGroupId);
    const qint64 lastDay = entry.value(QStringLiteral("condition")).toLongLong(); // missing: 0
    const BadgeCalendar calendar;
    const auto inWindow = [&](const QDateTime &date) {
        const BadgeCalendar::Day day = calendar.dayOf(date);
        // With a condition of 7 the 1st to the 7th fit; with 0 no day does. A date the calendar
        // cannot place has year 0 and fails here. Days are those of the device's time zone,
        // although now() is in UTC, because dayOf() works from the instant.
        return day.year == 2018 && day.month == 1 && day.day <= lastDay;
    };
    const QDateTime today = now();
    // Today is tested first, so workouts from the window earn nothing once it has passed.
    if (!inWindow(today))
        return {};
    for (const QDateTime &date : endDates) {
        if (!inWindow(date))
            continue;
        auto badge = make<FrequencyAnnualBadge>(kBadgeId, kGroupId);
        if (!badge)
            return {};
        badge->setEarnDate(today);
        // The fixed week makes the week and year pair the same whichever day matched, so merging
        // stores this badge once.
        badge->setWeekOfYear(-1);
        badge->setYear(calendar.dayOf(date).year);
        // The first matching workout settles it; later ones add nothing.
        return {badge};
    }
    return {};
}

#pragma once

#include "platform/views/Image.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class Badge;
using BadgePtr = std::shared_ptr<Badge>;
using BadgeList = QList<BadgePtr>;

// One badge of the catalogue, earned (with its date) or a placeholder for
// one not earned yet. Its texts, image and order are looked up in the
// catalogue on every read.
//
// A badge exists only for a catalogue entry: make() answers nullptr when
// the group (compared lower-cased) has no entry of exactly that id, and
// callers drop such badges.
class Badge
{
public:
    virtual ~Badge() = default;

    template <class Kind = Badge>
    static std::shared_ptr<Kind> make(const QString &badgeId, const QString &groupId)
    {
        if (!existsInCatalogue(badgeId, groupId))
            return nullptr;
        auto badge = std::shared_ptr<Kind>(new Kind);
        badge->m_badgeId = badgeId;
        badge->m_groupId = groupId;
        return badge;
    }

    QString badgeId() const { return m_badgeId; }
    QString groupId() const { return m_groupId; }
    // When it was earned; none for a placeholder.
    std::optional<QDateTime> earnDate() const { return m_earnDate; }
    void setEarnDate(const std::optional<QDateTime> &date) { m_earnDate = date; }
    // How many users earned it this year; 0 when not known.
    qint64 earnedPeopleCount() const { return m_earnedPeopleCount; }
    void setEarnedPeopleCount(qint64 count) { m_earnedPeopleCount = count; }

    bool isEarn() const { return m_earnDate.has_value(); }
    QString name() const;
    QString earnMessage() const;
    platform::ui::Image badgeImage() const;
    QString groupName() const;
    // -1 when the entry has no order.
    qint32 order() const;
    // The earned text for `user` (a display name; none for the signed-in
    // user, "You've now"); empty when the entry has no message.
    virtual QString messageForUser(const std::optional<QString> &user) const;

    // Frequency badges tell weeks apart; the others are equal by id and group.
    virtual bool isFrequencyBadge() const { return false; }

    // A value rule's test: `value` at least `condition`.
    static bool isPropertyMeetBadgeCondition(double value, double condition);

protected:
    Badge() = default;

private:
    static bool existsInCatalogue(const QString &badgeId, const QString &groupId);

    QString m_badgeId;
    QString m_groupId;
    std::optional<QDateTime> m_earnDate;
    qint64 m_earnedPeopleCount = 0;
};

// A weekly or New Year badge: one may be earned once per week.
class FrequencyBadge : public Badge
{
public:
    static inline const QString kGroupId = QStringLiteral("badge-frequency");

    // The week of the year and the year that week belongs to (-1 and the
    // year for the New Year badge).
    qint64 weekOfYear() const { return m_weekOfYear; }
    void setWeekOfYear(qint64 week) { m_weekOfYear = week; }
    qint64 year() const { return m_year; }
    void setYear(qint64 year) { m_year = year; }

    bool isFrequencyBadge() const override { return true; }
    // Same id, group, week and year.
    bool isEqual(const Badge &other) const;

protected:
    friend class Badge;
    FrequencyBadge() = default;

private:
    qint64 m_weekOfYear = 0;
    qint64 m_year = 0;
};

class FrequencyWeeklyBadge : public FrequencyBadge
{
public:
    static inline const QString kBadgeId = QStringLiteral("badge-frequency-weekly-3-workouts");

    // One badge per week in which the run of workouts reaches the entry's
    // "condition"; `endDates` ascending.
    static BadgeList createBadgesWithWorkoutLogEndDates(const QList<QDateTime> &endDates);

private:
    friend class Badge;
    FrequencyWeeklyBadge() = default;
};

class FrequencyAnnualBadge : public FrequencyBadge
{
public:
    static inline const QString kBadgeId = QStringLiteral("badge-new-year-2018");

    // The New Year badge while today lies in 1..condition January 2018 and
    // so does one of `endDates`; otherwise nothing.
    static BadgeList createBadgesWithWorkoutLogEndDates(const QList<QDateTime> &endDates);

private:
    friend class Badge;
    FrequencyAnnualBadge() = default;
};

class DistanceBadge : public Badge
{
public:
    static inline const QString kGroupId = QStringLiteral("badge-distance");
    // Every entry whose threshold `miles` reaches, last catalogue entry first.
    static BadgeList createBadgesWithValue(double miles);

private:
    friend class Badge;
    DistanceBadge() = default;
};

class EffortBadge : public Badge
{
public:
    static inline const QString kGroupId = QStringLiteral("badge-effort");
    static BadgeList createBadgesWithValue(double calories);

private:
    friend class Badge;
    EffortBadge() = default;
};

class CommunityBadge : public Badge
{
public:
    static inline const QString kGroupId = QStringLiteral("badge-community");
    static BadgeList createBadgesWithValue(double highFives);

private:
    friend class Badge;
    CommunityBadge() = default;
};

// Event action types as the event feature counts them.
enum EventActionType { EventActionView = 0, EventActionShare = 1, EventActionRegister = 2 };

class EventBadge : public Badge
{
public:
    static inline const QString kGroupId = QStringLiteral("badge-event");

    // The entries whose id contains the type's keyword ("view", "share",
    // "register"), in catalogue order, that `count` reaches; any other type
    // earns nothing.
    static BadgeList createEventBadgesWithValue(double count, int type);
    static BadgeList createViewTypeBadgesWithValue(double count) { return createEventBadgesWithValue(count, 0); }
    static BadgeList createShareTypeBadgesWithValue(double count) { return createEventBadgesWithValue(count, 1); }
    static BadgeList createRegisterTypeBadgesWithValue(double count) { return createEventBadgesWithValue(count, 2); }

    // Event texts carry no subject: the message with its "%@" left empty,
    // whoever asks.
    QString messageForUser(const std::optional<QString> &user) const override;

private:
    friend class Badge;
    EventBadge() = default;
};

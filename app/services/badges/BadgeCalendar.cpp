#include "app/services/badges/BadgeCalendar.h"

#include <QTimeZone>

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace {

// ICU knows the IANA zones by id; a zone it does not know becomes a plain
// offset zone of the same current offset.
icu::TimeZone *deviceZone()
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QString id = QString::fromUtf8(zone.id());
    const icu::UnicodeString icuId(reinterpret_cast<const UChar *>(id.utf16()), static_cast<int32_t>(id.size()));
    icu::TimeZone *icu = icu::TimeZone::createTimeZone(icuId);
    if (icu && *icu != icu::TimeZone::getUnknown())
        return icu;
    delete icu;
    return new icu::SimpleTimeZone(zone.offsetFromUtc(QDateTime::currentDateTimeUtc()) * 1000, icuId);
}

} // namespace

struct BadgeCalendar::Impl
{
    std::unique_ptr<icu::Calendar> calendar;
};

BadgeCalendar::BadgeCalendar()
    : d(std::make_unique<Impl>())
{
    UErrorCode status = U_ZERO_ERROR;
    // The Gregorian calendar takes its week rules from the locale it is
    // made with, even for a locale whose own calendar is another.
    auto calendar = std::make_unique<icu::GregorianCalendar>(deviceZone(), icu::Locale::getDefault(), status);
    if (U_SUCCESS(status))
        d->calendar = std::move(calendar);
}

BadgeCalendar::~BadgeCalendar() = default;

BadgeCalendar::Day BadgeCalendar::dayOf(const QDateTime &date) const
{
    if (!d->calendar || !date.isValid())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    d->calendar->setTime(static_cast<UDate>(date.toMSecsSinceEpoch()), status);
    Day day;
    day.year = d->calendar->get(UCAL_EXTENDED_YEAR, status);
    day.month = d->calendar->get(UCAL_MONTH, status) + 1;
    day.day = d->calendar->get(UCAL_DAY_OF_MONTH, status);
    day.weekOfYear = d->calendar->get(UCAL_WEEK_OF_YEAR, status);
    day.yearForWeek = d->calendar->get(UCAL_YEAR_WOY, status);
    return U_SUCCESS(status) ? day : Day{};
}

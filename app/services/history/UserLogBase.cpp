/*
 * Keeps a log's day as text in the style of a locale and turns it into a date only when asked.
 * Writing and parsing both go through formatterFor, which takes the locale's pattern from ICU and
 * hands it to a DateFormatter. Only the text is stored and archived, so the time of day is lost,
 * and whether the text can be read back depends on the locale in use at that moment.
 */
#include "app/services/history/UserLogBase.h"

#include "app/base/foundation/DateFormatter.h"
#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/dispatch/Clock.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <memory>

namespace {

// The ICU pattern of a date style in a locale ("MMM d, y" for en_US medium).
QString datePattern(icu::DateFormat::EStyle style, const icu::Locale &locale)
{
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(style, locale));
    // The cast also gives null when ICU returned no format at all, so both cases end at the fixed
    // patterns below.
    if (auto *simple = dynamic_cast<icu::SimpleDateFormat *>(format.get())) {
        icu::UnicodeString pattern;
        simple->toPattern(pattern);
        // The length is passed because ICU's buffer need not end in a zero, and the text is copied
        // because the buffer goes away with pattern.
        return QString(reinterpret_cast<const QChar *>(pattern.getBuffer()), pattern.length());
    }
    return style == icu::DateFormat::kShort ? QStringLiteral("M/d/yy") : QStringLiteral("MMM d, y");
}

DateFormatter formatterFor(icu::DateFormat::EStyle style, const QString &localeId)
{
    DateFormatter formatter;
    formatter.setLocale(localeId);
    // Pattern and formatter are set from the same id, so that month names and field order belong
    // together.
    const icu::Locale locale = localeId.isEmpty() ? icu::Locale::getDefault()
                                                  : icu::Locale(localeId.toUtf8().constData());
    formatter.setDateFormat(datePattern(style, locale));
    return formatter;
}

} // namespace

UserLogBase::UserLogBase()
{
    reset();
}

void UserLogBase::setDate(const QDateTime &date)
{
    m_dateString = mediumDateText(date);
}

void UserLogBase::reset()
{
    setDate(platform::Clock::current().currentDateTime());
}

std::optional<QDateTime> UserLogBase::dateFromString() const
{
    return parseMediumDateText(m_dateString);
}

QString UserLogBase::shortDateAsString() const
{
    const auto date = dateFromString();
    return date ? formatterFor(icu::DateFormat::kShort, {}).stringFromDate(*date) : QString();
}

QString UserLogBase::mediumDateText(const QDateTime &date)
{
    return formatterFor(icu::DateFormat::kMedium, {}).stringFromDate(date);
}

std::optional<QDateTime> UserLogBase::parseMediumDateText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    if (auto date = formatterFor(icu::DateFormat::kMedium, {}).dateFromString(text))
        return date;
    // Archives travel with the user across locale changes; the phone's
    // archives were mostly written in English.
    return formatterFor(icu::DateFormat::kMedium, QStringLiteral("en_US_POSIX")).dateFromString(text);
}

void UserLogBase::encodeBase(platform::KeyedArchiver &archiver) const
{
    archiver.encodeString(m_dateString, kDateStringKey);
}

void UserLogBase::decodeBase(platform::KeyedUnarchiver &coder)
{
    m_dateString = coder.decodeString(kDateStringKey);
}

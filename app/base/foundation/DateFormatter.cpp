/*
 * Turns dates into text and back through ICU. Both directions and the reusable reader get their
 * ICU format from makeFormat(), and both ways of reading share parseWith(), so they accept the
 * same text. The formatter caches nothing, so a changed setting takes effect on the next call,
 * while a Parser already made keeps its own format.
 */
#include "app/base/foundation/DateFormatter.h"

#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/simpletz.h>
#include <unicode/unistr.h>

#include <memory>

namespace {

icu::UnicodeString toUnicode(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()),
                              static_cast<int32_t>(text.size()));
}

QString fromUnicode(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// ICU knows the IANA zones by id; the fixed-offset zones Qt names
// "UTC+05:30" it does not, so those become a plain offset zone.
std::unique_ptr<icu::TimeZone> icuZone(const QTimeZone &requested)
{
    const QTimeZone zone = requested.isValid() ? requested : QTimeZone::systemTimeZone();
    const QString id = QString::fromUtf8(zone.id());
    std::unique_ptr<icu::TimeZone> icu(icu::TimeZone::createTimeZone(toUnicode(id)));
    // createTimeZone() answers an unrecognised id with the unknown zone, not with null, hence the
    // comparison.
    if (icu && *icu != icu::TimeZone::getUnknown())
        return icu;
    // The fallback zone has one offset for any date, taken at the present moment: for UTC+05:30
    // that is 19,800 seconds, so 19,800,000 ms.
    const int offsetMs = zone.offsetFromUtc(QDateTime::currentDateTimeUtc()) * 1000;
    return std::make_unique<icu::SimpleTimeZone>(offsetMs, toUnicode(id));
}

std::unique_ptr<icu::SimpleDateFormat> makeFormat(const QString &locale, const QTimeZone &zone,
                                                  const QString &pattern)
{
    if (pattern.isEmpty())
        return nullptr;
    const icu::Locale icuLocale = locale.isEmpty() ? icu::Locale::getDefault()
                                                   : icu::Locale(locale.toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(toUnicode(pattern), icuLocale, status);
    if (U_FAILURE(status))
        return nullptr;
    // The format takes ownership of the zone, hence release().
    format->adoptTimeZone(icuZone(zone).release());
    // A lenient format would roll an impossible field over, reading month 13 as January of the
    // next year.
    format->setLenient(false);
    return format;
}

std::optional<QDateTime> parseWith(const icu::SimpleDateFormat &format, const QString &text)
{
    const icu::UnicodeString input = toUnicode(text);
    icu::ParsePosition position(0);
    const UDate date = format.parse(input, position);
    // Matching just the start is refused: with yyyy-MM-dd, "2024-01-02x" stops at index 10 of 11.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    // The format's zone has already settled the instant; UTC is just how the result expresses it.
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(date), QTimeZone::utc());
}

} // namespace

QString DateFormatter::stringFromDate(const QDateTime &date) const
{
    if (!date.isValid())
        return {};
    const auto format = makeFormat(m_locale, m_timeZone, m_dateFormat);
    if (!format)
        return {};
    icu::UnicodeString text;
    format->format(static_cast<UDate>(date.toMSecsSinceEpoch()), text);
    return fromUnicode(text);
}

std::optional<QDateTime> DateFormatter::dateFromString(const QString &text) const
{
    const auto format = makeFormat(m_locale, m_timeZone, m_dateFormat);
    if (!format)
        return std::nullopt;
    return parseWith(*format, text);
}

struct DateFormatter::Parser::Impl
{
    std::unique_ptr<icu::SimpleDateFormat> format;
};

DateFormatter::Parser::Parser(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Defined here, where Impl is complete, because unique_ptr must be able to delete it.
DateFormatter::Parser::~Parser() = default;

std::optional<QDateTime> DateFormatter::Parser::dateFromString(const QString &text) const
{
    return parseWith(*m_impl->format, text);
}

std::unique_ptr<DateFormatter::Parser> DateFormatter::makeParser() const
{
    auto format = makeFormat(m_locale, m_timeZone, m_dateFormat);
    if (!format)
        return nullptr;
    auto impl = std::make_unique<Parser::Impl>();
    impl->format = std::move(format);
    // The constructor is private, so make_unique could not reach it.
    return std::unique_ptr<Parser>(new Parser(std::move(impl)));
}

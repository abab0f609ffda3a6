#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>

// Formats and reads dates with a Unicode (ICU) pattern such as
// "yyyy-MM-dd'T'HH:mm:ss.SSS" in a locale and a time zone. A value: copies
// are independent. Reading is strict: the whole text must match the pattern.
class DateFormatter
{
public:
    // ICU locale id such as "en_US_POSIX"; empty means the system's locale.
    QString locale() const { return m_locale; }
    void setLocale(const QString &locale) { m_locale = locale; }

    // An invalid zone (the default) means the system's zone.
    QTimeZone timeZone() const { return m_timeZone; }
    void setTimeZone(const QTimeZone &timeZone) { m_timeZone = timeZone; }

    QString dateFormat() const { return m_dateFormat; }
    void setDateFormat(const QString &dateFormat) { m_dateFormat = dateFormat; }

    // Empty when no format is set, the date is invalid or ICU fails.
    QString stringFromDate(const QDateTime &date) const;
    // nullopt when no format is set or the text does not match the format.
    std::optional<QDateTime> dateFromString(const QString &text) const;

    // A reader kept for reading many dates: making the ICU reader costs far
    // more than one read, and dateFromString makes one each time. It reads as
    // dateFromString does, with the locale, zone and format of the moment it
    // was made.
    class Parser
    {
    public:
        ~Parser();
        std::optional<QDateTime> dateFromString(const QString &text) const;

    private:
        friend class DateFormatter;
        struct Impl;
        explicit Parser(std::unique_ptr<Impl> impl);
        std::unique_ptr<Impl> m_impl;
    };
    // Null when no format is set or ICU fails.
    std::unique_ptr<Parser> makeParser() const;

private:
    QString m_locale;
    QTimeZone m_timeZone;
    QString m_dateFormat;
};

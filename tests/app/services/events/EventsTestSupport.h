#pragma once

#include "tests/support/TempHome.h"

#include <QByteArray>
#include <QtGlobal>

#include <unicode/locid.h>

#include <ctime>

namespace kova::test {

// Switches the device's time zone for one test; Qt and ICU read it afresh.
class EventsTimeZone
{
public:
    explicit EventsTimeZone(const QByteArray &zone) : m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~EventsTimeZone()
    {
        qputenv("TZ", m_previous);
        tzset();
    }

private:
    QByteArray m_previous;
};

// Makes `locale` the device's formatting locale (calendar, digits) for one test.
class EventsIcuLocale
{
public:
    explicit EventsIcuLocale(const char *locale) : m_saved(icu::Locale::getDefault())
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(locale), status);
    }
    ~EventsIcuLocale()
    {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(m_saved, status);
    }

private:
    icu::Locale m_saved;
};

} // namespace kova::test

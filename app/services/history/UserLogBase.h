#pragma once

#include "platform/archive/ArchivableObject.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace platform {
class KeyedUnarchiver;
}

// Base of a legacy archived log: the log's day as text ("dateString"), in the
// medium date style of the locale that was current when it was written.
class UserLogBase : public platform::ArchivableObject
{
public:
    static inline const QString kDateStringKey = QStringLiteral("dateString");

    // Dated now (the app clock).
    UserLogBase();

    void setDate(const QDateTime &date);
    // Dates the log now.
    void reset();
    QString dateAsString() const { return m_dateString; }
    void setDateString(const QString &text) { m_dateString = text; }
    // The day the text names, read in the current locale's medium style and,
    // when that fails (the text was written under another locale), in the
    // fixed en_US_POSIX medium style; nullopt when neither reads it.
    std::optional<QDateTime> dateFromString() const;
    // The parsed date in the current locale's short style; empty when the
    // text does not parse.
    QString shortDateAsString() const;

    // Medium-style date text of the current locale (no time).
    static QString mediumDateText(const QDateTime &date);
    static std::optional<QDateTime> parseMediumDateText(const QString &text);

protected:
    void encodeBase(platform::KeyedArchiver &archiver) const;
    void decodeBase(platform::KeyedUnarchiver &coder);

private:
    QString m_dateString;
};

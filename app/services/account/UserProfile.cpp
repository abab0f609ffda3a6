/*
 * Reads a profile answer into text fields and one date, and writes the record out as debug text.
 * Text goes through ServerValues, so a missing entry becomes an empty string. The date of birth
 * goes through one formatter set-up shared by reading and printing, so that both use the same
 * pattern and time zone.
 */
#include "app/services/account/UserProfile.h"

#include "app/services/account/ServerValues.h"
#include "app/base/foundation/DateFormatterExtension.h"

#include "platform/codec/Json.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

DateFormatter dateOfBirthFormatter()
{
    // Device time zone: the formatter's default.
    DateFormatter formatter = DateFormatterExtension::POSIXFormatter();
    formatter.setDateFormat(UserProfile::kDateOfBirthFormat);
    return formatter;
}

// The service answers with a two-digit day ("Mar 07, 1981") but is sent the
// edit form's one-digit day ("Mar 7, 1981"); a date written either way reads
// back as the same day. Anything else must match the answer pattern exactly.
std::optional<QDateTime> dateOfBirthFromText(const QString &text)
{
    // Static, so the pattern is compiled once. It captures the month with its blank, then the rest
    // from the day on, so that a zero can go between them.
    static const QRegularExpression oneDigitDay(QStringLiteral("^([A-Za-z]{3} )(\\d, \\d{4})$"));
    const DateFormatter formatter = dateOfBirthFormatter();
    if (const auto date = formatter.dateFromString(text))
        return date;
    const QRegularExpressionMatch match = oneDigitDay.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // "Mar 7, 1981" splits into "Mar " and "7, 1981" and is read as "Mar 07, 1981". The formatter
    // still decides: three letters that are no month pass the expression but give no date.
    return formatter.dateFromString(match.captured(1) + u'0' + match.captured(2));
}

QString text(const QVariantMap &dictionary, const char *key)
{
    return ServerValues::stringForKey(dictionary, QString::fromLatin1(key), QStringLiteral(""));
}

QString debugList(const QVariant &value)
{
    if (!value.isValid() || platform::Json::isNull(value))
        return QStringLiteral("(null)");
    // A list has no text under toString(), so it is written as JSON; toString() is left for a
    // value that cannot be serialized.
    const auto bytes = platform::Json::serialize(value);
    return bytes ? QString::fromUtf8(*bytes) : value.toString();
}

} // namespace

UserProfile::UserProfile(const QVariantMap &dictionary)
    : m_firstName(text(dictionary, "firstName"))
    , m_lastName(text(dictionary, "lastName"))
    , m_displayName(text(dictionary, "displayName"))
    , m_pictureURLStr(text(dictionary, "avatarUrl"))
    , m_email(text(dictionary, "email"))
    , m_gender(text(dictionary, "gender"))
    , m_phoneNumber(text(dictionary, "phoneNumber"))
    , m_phoneNumberExt(text(dictionary, "phoneNumberExt"))
    , m_addressLine1(text(dictionary, "addressLine1"))
    , m_addressLine2(text(dictionary, "addressLine2"))
    , m_city(text(dictionary, "city"))
    , m_state(text(dictionary, "stateProvince"))
    , m_postalCode(text(dictionary, "postalCode"))
    , m_country(text(dictionary, "country"))
{
    const QString dateText = text(dictionary, "dateOfBirth");
    // An empty text skips the parsing and an unreadable one falls to QDateTime(), so both leave an
    // invalid date, which description() prints as "(null)".
    if (!dateText.isEmpty())
        m_dateOfBirth = dateOfBirthFromText(dateText).value_or(QDateTime());
}

std::shared_ptr<UserProfile> UserProfile::userFromDictionary(const QVariantMap &dictionary)
{
    return std::make_shared<UserProfile>(dictionary);
}

QString UserProfile::description() const
{
    const QString dob = m_dateOfBirth.isValid() ? dateOfBirthFormatter().stringFromDate(m_dateOfBirth)
                                                : QStringLiteral("(null)");
    // Joined from finished pieces, not filled in through arg(), so a "%" in a value stays as it
    // is. The interests read "(null)" until setInterests() is called, since the constructor leaves
    // them unset.
    const QStringList lines{
        QStringLiteral("[displayName: ") + m_displayName,
        QStringLiteral("firstName: ") + m_firstName,
        QStringLiteral("lastName: ") + m_lastName,
        QStringLiteral("pictURL: ") + m_pictureURLStr,
        QStringLiteral("email: ") + m_email,
        QStringLiteral("dob: ") + dob,
        QStringLiteral("gender: ") + m_gender,
        QStringLiteral("phoneNumber: ") + m_phoneNumber,
        QStringLiteral("phoneNumberExt: ") + m_phoneNumberExt,
        QStringLiteral("addressLine1: ") + m_addressLine1,
        QStringLiteral("addressLine2: ") + m_addressLine2,
        QStringLiteral("city: ") + m_city,
        QStringLiteral("state: ") + m_state,
        QStringLiteral("postalCode: ") + m_postalCode,
        QStringLiteral("country: ") + m_country,
        QStringLiteral("interests: ") + debugList(m_interests) + QStringLiteral("] "),
    };
    return lines.join(u'\n');
}

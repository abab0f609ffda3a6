/*
 * Decides what Save sends for the edit-profile form and words the service's error text for the
 * alert. The form is walked once in a fixed order. A touched field adds its entry to the
 * dictionary, while a failed check returns its alert at once and drops the entries gathered so
 * far. Nothing is kept between calls, so each save is worked out afresh from the form's present
 * values, requirements and touched marks.
 */
#include "app/features/settings/profile/UserProfileSave.h"

#include "app/services/account/UserProfile.h"
#include "app/features/settings/forms/FormDates.h"

#include <QLocale>
#include <QTextBoundaryFinder>

namespace UserProfileSave {

namespace {

constexpr qsizetype kMessageCharacters = 500;

// Drops blanks inside the text as well as at its ends, so "NEW YORK" gives "NEWYORK".
QString withoutBlanks(const QString &text)
{
    QString kept;
    for (const QChar c : text) {
        if (!c.isSpace())
            kept.append(c);
    }
    return kept;
}

// The first `count` user-perceived characters of `text`.
QString firstCharacters(const QString &text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    qsizetype end = 0;
    // `end` trails the finder by whole characters, so the cut never lands inside one. The finder
    // answers -1 once no boundary is left, which means the text has fewer than `count` characters
    // and goes back whole.
    while (seen < count) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0)
            return text;
        end = next;
        ++seen;
    }
    return text.left(end);
}

// Upper-cases the first whole character rather than the first QChar, so a letter stored as several
// units stays together. The result can be longer than the input, as "ß" becomes "SS". Empty text
// has no boundary to find and comes back as it is.
QString withCapitalFirst(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype first = finder.toNextBoundary();
    if (first <= 0)
        return text;
    return text.left(first).toUpper() + text.mid(first);
}

} // namespace

QString readableServiceMessage(const QString &errorString)
{
    static const QString kException = QStringLiteral("Exception: ");
    QString message = errorString;
    const qsizetype at = message.indexOf(kException);
    // Only the first "Exception: " counts, and something must follow it: "Server Exception: bad
    // zip" becomes "Bad zip", but a text ending right after the marker is kept whole rather than
    // cut to nothing.
    if (at >= 0 && at + kException.size() < message.size())
        message = withCapitalFirst(message.mid(at + kException.size()));
    // The full stop is added after the cut, so the longest result is 501 characters.
    message = firstCharacters(message, kMessageCharacters) + QLatin1Char('.');
    // Looked for after the capital is set, so a service text with "could" right after the marker
    // matches too. It is also after the cut, so the phrase must lie within the first 500
    // characters.
    if (message.contains(QStringLiteral("Could not update user profile: zipOrPostalCode")))
        message = QStringLiteral("Could not update user profile: zipOrPostalCode cannot be invalid. Please re-enter and try again.");
    return message;
}

std::variant<QVariantMap, Alert> buildProfileUpdate(const Form &form, const QString &profileToken,
                                                    const ProfileCountries &countries)
{
    // The token goes in before any check, so a save with no touched field still yields a
    // dictionary with this one entry.
    QVariantMap update{{QStringLiteral("profileToken"), profileToken}};
    // A form without the field gives a fresh FormField instead of null, because the checks below
    // use the result without testing it.
    const auto field = [&form](const char *id) {
        FormFieldPtr found = form.fieldWithId(QString::fromLatin1(id));
        return found ? found : std::make_shared<FormField>();
    };

    struct Check
    {
        // Used both to find the form field and as the key in the update, so the two names must
        // stay the same.
        const char *id;
        Alert alert;
    };
    // Touched text fields that must pass their own check.
    for (const Check &check : {
             Check{"displayName", {"Display Name Missing", "Please enter your display name"}},
             Check{"firstName", {"First Name Missing", "Please enter your first name"}},
             Check{"lastName", {"Last Name Missing", "Please enter your last name"}},
         }) {
        const FormFieldPtr f = field(check.id);
        if (!f->hasBeenTouched())
            continue;
        if (!f->validate())
            return check.alert;
        update.insert(QString::fromLatin1(check.id), f->value());
    }

    if (const FormFieldPtr gender = field("gender"); gender->hasBeenTouched()) {
        const QString value = gender->value();
        // The comparison is exact. Anything but "Male" or "Female", an empty value included, is
        // sent as "NONE".
        update.insert(QStringLiteral("gender"), value == QStringLiteral("Male")     ? QStringLiteral("MALE")
                                                : value == QStringLiteral("Female") ? QStringLiteral("FEMALE")
                                                                                    : QStringLiteral("NONE"));
    }
    if (const FormFieldPtr dob = field("dob"); dob->hasBeenTouched()) {
        if (const auto date = FormDates::dateFromText(dob->value(), FormDates::kDateFormat)) {
            // The named locale keeps the month's short name in English whatever language the
            // system runs in.
            update.insert(QStringLiteral("dateOfBirth"),
                          QLocale(QStringLiteral("en_US_POSIX")).toString(date->date(), UserProfile::kDateOfBirthUpdateFormat));
        }
    }
    if (const FormFieldPtr email = field("email"); email->hasBeenTouched()) {
        if (!email->validate())
            return Alert{"Invalid Email", "The email address you have entered is invalid.", "email"};
        update.insert(QStringLiteral("email"), email->value());
    }
    if (const FormFieldPtr phone = field("phoneNumber"); phone->hasBeenTouched()) {
        if (!phone->validate())
            return Alert{"Invalid Phone Number", "The phone number you have entered is invalid", "phoneNumber"};
        update.insert(QStringLiteral("phoneNumber"), phone->value());
    }
    if (const FormFieldPtr street = field("addressLine1"); street->hasBeenTouched()) {
        if (!street->validate())
            return Alert{"Address Missing", "Please enter your street address.", "addressLine1"};
        update.insert(QStringLiteral("addressLine1"), street->value());
    }
    // The second line is optional and has no check, so clearing it sends an empty text.
    if (const FormFieldPtr street2 = field("addressLine2"); street2->hasBeenTouched())
        update.insert(QStringLiteral("addressLine2"), street2->value());

    const FormFieldPtr city = field("city");
    const Alert cityMissing{"City Missing", "Please enter your city.", "city"};
    // Tested before the touched mark: a city that is required but empty stops the save even when
    // the user never went near it.
    if (city->isRequired() && city->value().isEmpty())
        return cityMissing;
    if (city->hasBeenTouched()) {
        if (!city->validate())
            return cityMissing;
        update.insert(QStringLiteral("city"), city->value());
    }

    const FormFieldPtr country = field("country");
    const FormFieldPtr state = field("stateProvince");
    if (state->isRequired() && state->value().isEmpty())
        return Alert{"State Missing", "Please enter your state.", "stateProvince"};
    if (state->hasBeenTouched()) {
        update.insert(QStringLiteral("stateProvince"), withoutBlanks(state->value().toUpper()));
        // A touched state takes the country's code along even if the country row is untouched. If
        // the country is touched as well, the later insert replaces this entry under the same key.
        update.insert(QStringLiteral("country"), countries.codeForName(country->value()));
    }

    // The country row shows "None" where other rows would be empty, so that word is what counts as
    // missing.
    if (country->isRequired() && country->value() == QStringLiteral("None"))
        return Alert{"Country Missing", "Please select your country.", "country"};
    if (country->hasBeenTouched())
        update.insert(QStringLiteral("country"), countries.codeForName(country->value()));

    const FormFieldPtr postalCode = field("postalCode");
    // Only emptiness is tested here. When the service refuses a postal code,
    // readableServiceMessage supplies the wording.
    if (postalCode->isRequired() && postalCode->value().isEmpty())
        return Alert{"Postal Code Missing", "Please enter your postal code.", "postalCode"};
    if (postalCode->hasBeenTouched())
        update.insert(QStringLiteral("postalCode"), postalCode->value());

    return update;
}

} // namespace UserProfileSave

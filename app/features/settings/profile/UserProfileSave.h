#pragma once

#include "app/features/settings/forms/Form.h"
#include "app/features/settings/profile/ProfileCountries.h"

#include <QVariantMap>

#include <variant>

// What Save on the edit-profile form sends, decided without the network.
namespace UserProfileSave {

// An alert that stops the save: nothing is sent.
struct Alert
{
    QString title;
    QString message;
    // The field whose check failed, for the form to mark.
    QString fieldId;
    bool operator==(const Alert &) const = default;
};

// The update dictionary: "profileToken", then only the touched fields
// (gender as "MALE", "FEMALE" or "NONE"; the date as "MMM d, yyyy" in
// en_US_POSIX; the state in upper case without blanks, with the country's
// code beside it; the country as its code). The checks run in the form's
// save order and the first that fails is the answer. A date text that does
// not read as "MM/dd/yyyy" is left out rather than sent empty.
std::variant<QVariantMap, Alert> buildProfileUpdate(const Form &form, const QString &profileToken,
                                                    const ProfileCountries &countries);

// The service's "errorString" made readable for the "Cannot Save" alert: the
// text after "Exception: " (first letter in upper case) when there is one,
// at most 500 characters (whole characters: a letter with its accents or an
// emoji is never split), then a full stop. A postal-code refusal gets its
// own sentence.
QString readableServiceMessage(const QString &errorString);

} // namespace UserProfileSave

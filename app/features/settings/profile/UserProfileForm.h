#pragma once

#include "app/services/account/UserProfile.h"
#include "app/features/settings/forms/Form.h"
#include "app/features/settings/profile/ProfileCountries.h"

#include <QMap>

#include <memory>

// The edit-profile form: what the profile screen shows and how its address
// rows keep their requirement in step with what the user enters.
namespace UserProfileForm {

inline const QString kPersonalSection = QStringLiteral("Personal Infotmation");
inline const QString kContactSection = QStringLiteral("CONTACT INFORMATION");

// The address fields, in row order: street 1, street 2, city, state, postal
// code, country.
const QStringList &addressFieldIds();
bool isAddressFieldId(const QString &fieldId);

// Two sections with a header row each, filled from `profile`. Street 1,
// city, state, postal code and country are required when the profile has a
// value for them; the date reads "MM/dd/yyyy" (empty without a date); the
// country shows the name of the profile's code. Every field starts
// untouched.
std::shared_ptr<Form> buildProfileForm(const UserProfile &profile, const ProfileCountries &countries);

// The outcome of the address rule for the screen: whether the address is
// now required, and the label each address row shows ("City *" when
// required, "City" when not; "Address Line 2" never has the asterisk).
struct AddressRequirement
{
    bool required = false;
    QMap<QString, QString> labels; // field id -> label
};

// An address with nothing in street 1 and 2, city, state and postal code
// and the country "None" is empty: then street 1, city, state, postal code
// and country are optional, otherwise required. Every address field is
// marked touched either way, so its validity shows from then on.
AddressRequirement fulfillAddressFieldsRequirement(Form &form);

} // namespace UserProfileForm

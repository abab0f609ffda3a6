/*
 * Builds the edit-profile form from a loaded profile and keeps the rule that an address is either
 * left blank or filled in. buildProfileForm creates the personal and contact sections and sets
 * each field's first requirement from the profile. fulfillAddressFieldsRequirement later reads the
 * form's current values, changes the requirements in place and returns the labels that go with
 * them. Both find the address fields by the same id constants, so a renamed id must change there.
 */
#include "app/features/settings/profile/UserProfileForm.h"

#include "app/features/settings/forms/FormDates.h"
#include "platform/views/Image.h"

namespace UserProfileForm {

namespace {

const QString kAddressLine1 = QStringLiteral("addressLine1");
const QString kAddressLine2 = QStringLiteral("addressLine2");
const QString kCity = QStringLiteral("city");
const QString kState = QStringLiteral("stateProvince");
const QString kPostalCode = QStringLiteral("postalCode");
const QString kCountry = QStringLiteral("country");

// The fields whose requirement follows the address, with their labels.
const QList<std::pair<QString, QString>> &ruledFields()
{
    static const QList<std::pair<QString, QString>> fields{
        {kAddressLine1, QStringLiteral("Street Address 1")}, {kCity, QStringLiteral("City")},
        {kState, QStringLiteral("State/Province")},          {kPostalCode, QStringLiteral("Postal code")},
        {kCountry, QStringLiteral("Country")},
    };
    return fields;
}

void addHeader(Form &form, const QString &id, const FormSectionPtr &section)
{
    auto header = std::make_shared<FormField>();
    header->setFieldId(id);
    header->setType(FormFieldTypeHeader);
    form.addField(header, section);
}

void addText(Form &form, const QString &id, const QString &label, int type, const QString &value, bool required,
             const FormSectionPtr &section)
{
    // The requirement is set only if the form hands back a field, so a null result is passed over.
    if (auto field = form.addFieldWithID(id, label, type, value, section))
        field->setIsRequired(required);
}

} // namespace

const QStringList &addressFieldIds()
{
    static const QStringList ids{kAddressLine1, kAddressLine2, kCity, kState, kPostalCode, kCountry};
    return ids;
}

bool isAddressFieldId(const QString &fieldId)
{
    return addressFieldIds().contains(fieldId);
}

std::shared_ptr<Form> buildProfileForm(const UserProfile &profile, const ProfileCountries &countries)
{
    auto form = std::make_shared<Form>();

    const FormSectionPtr personal = form->addSectionWithName(kPersonalSection);
    addHeader(*form, QStringLiteral("infoSectionHeader"), personal);
    // The placeholder keeps its own colours: it is never tinted.
    const auto placeholder =
        platform::ui::Image::named(QStringLiteral("img_avatar")).withRenderingMode(platform::ui::Image::RenderingMode::AlwaysOriginal);
    form->addImageFieldWithID(QStringLiteral("profilePhoto"), QStringLiteral("Profile Photo"),
                              {profile.pictureURLStr(), QVariant::fromValue(placeholder)}, personal);
    addText(*form, QStringLiteral("displayName"), QStringLiteral("Display Name"), FormFieldTypeText,
            profile.displayName(), true, personal);
    addText(*form, QStringLiteral("firstName"), QStringLiteral("First Name"), FormFieldTypeText, profile.firstName(),
            true, personal);
    addText(*form, QStringLiteral("lastName"), QStringLiteral("Last Name"), FormFieldTypeText, profile.lastName(),
            true, personal);
    addText(*form, QStringLiteral("email"), QStringLiteral("Email"), FormFieldTypeText, profile.email(), true,
            personal);
    addText(*form, QStringLiteral("dob"), QStringLiteral("Date of Birth"), FormFieldTypeDate,
            FormDates::textFromDate(profile.dateOfBirth(), FormDates::kDateFormat), true, personal);
    addText(*form, QStringLiteral("gender"), QStringLiteral("Gender"), FormFieldTypeSwitch, profile.gender(), false,
            personal);

    const FormSectionPtr contact = form->addSectionWithName(kContactSection);
    addHeader(*form, QStringLiteral("contactSectionHeader"), contact);
    addText(*form, QStringLiteral("phoneNumber"), QStringLiteral("Phone Number"), FormFieldTypeNumber,
            profile.phoneNumber(), false, contact);
    // At first each address field is required only if the profile already has a value for it. A
    // profile with just a city starts with City required and the postal code optional; the shared
    // rule applies once fulfillAddressFieldsRequirement runs.
    addText(*form, kAddressLine1, QStringLiteral("Street Address 1"), FormFieldTypeText, profile.addressLine1(),
            !profile.addressLine1().isEmpty(), contact);
    addText(*form, kAddressLine2, QStringLiteral("Address Line 2"), FormFieldTypeText, profile.addressLine2(), false,
            contact);
    addText(*form, kCity, QStringLiteral("City"), FormFieldTypeText, profile.city(), !profile.city().isEmpty(),
            contact);
    addText(*form, kState, QStringLiteral("State/Province"), FormFieldTypeState, profile.state(),
            !profile.state().isEmpty(), contact);
    // addText returns nothing, so the field is fetched again by its id to limit its length.
    if (auto state = form->fieldWithId(kState))
        state->setMaxLength(3);
    addText(*form, kPostalCode, QStringLiteral("Postal code"), FormFieldTypeZIP, profile.postalCode(),
            !profile.postalCode().isEmpty(), contact);
    // The list works with names while the profile stores a code, so the code is translated first.
    // The requirement looks at the code, because the translated name is "None" rather than empty
    // when there is no country.
    if (auto country = form->addListFieldWithID(kCountry, QStringLiteral("Country"), countries.countryDisplayNameList,
                                                countries.nameForCode(profile.country()), contact))
        country->setIsRequired(!profile.country().isEmpty());
    return form;
}

AddressRequirement fulfillAddressFieldsRequirement(Form &form)
{
    // A field absent from the form reads as an empty string.
    const auto value = [&form](const QString &id) {
        const FormFieldPtr field = form.fieldWithId(id);
        return field ? field->value() : QString();
    };
    const bool empty = value(kAddressLine1).isEmpty() && value(kAddressLine2).isEmpty() && value(kCity).isEmpty()
        && value(kState).isEmpty() && value(kPostalCode).isEmpty() && value(kCountry) == QStringLiteral("None");

    AddressRequirement requirement;
    requirement.required = !empty;
    for (const auto &[id, label] : ruledFields()) {
        if (const FormFieldPtr field = form.fieldWithId(id))
            field->setIsRequired(requirement.required);
        // The star is added to the fixed label each time, so repeated calls never pile up stars,
        // and clearing the address brings back the plain label.
        requirement.labels.insert(id, requirement.required ? label + QStringLiteral(" *") : label);
    }
    requirement.labels.insert(kAddressLine2, QStringLiteral("Address Line 2"));
    for (const QString &id : addressFieldIds()) {
        if (const FormFieldPtr field = form.fieldWithId(id))
            field->setHasBeenTouched(true);
    }
    return requirement;
}

} // namespace UserProfileForm

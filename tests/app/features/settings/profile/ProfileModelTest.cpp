// The edit-profile form's model: the form made from a profile, the country
// look-ups, the address rule, the save dictionary and the service-message
// clean-up. No screen and no network.

#include "app/features/settings/profile/UserProfileForm.h"
#include "app/features/settings/profile/UserProfileSave.h"

#include "platform/views/Image.h"

#include <gtest/gtest.h>

namespace {

// The function-local static builds the table once, on first use, and the tests share it; the const
// reference keeps one test from changing what another reads.
const ProfileCountries &countries()
{
    static const ProfileCountries lists = ProfileCountries::fromCountryTable();
    return lists;
}

// What one form row must look like. The type is held as an int because it takes the FormFieldType
// constants, and value is the text as the form shows it, not as the profile stores it.
struct ExpectedRow
{
    QString id;
    QString label;
    int type;
    bool required;
    QString value;
};

TEST(ProfileFormTest, TwoSectionsOfTheProfileWithHeaderRows)
{
    // Two values change shape on the way in: "Mar 07, 1981" is expected back as "03/07/1981" and
    // "CA" as "Canada". The street lines, state and postal code are left out on purpose, so that
    // their rows can be seen starting empty and not required.
    UserProfile profile({{"displayName", "Ann L"}, {"firstName", "Ann"}, {"lastName", "Lee"},
                         {"avatarUrl", "https://avatars.kova.test/1/photo.png"}, {"email", "ann@example.com"},
                         {"dateOfBirth", "Mar 07, 1981"}, {"gender", "FEMALE"}, {"phoneNumber", "5551234"},
                         {"city", "Toronto"}, {"country", "CA"}});
    const auto form = UserProfileForm::buildProfileForm(profile, countries());

    // A fatal check, because at(0) and at(1) below must not run past the end of the list.
    ASSERT_EQ(form->sections().size(), 2);
    EXPECT_EQ(form->sections().at(0)->name(), QStringLiteral("Personal Infotmation"));
    EXPECT_EQ(form->sections().at(1)->name(), QStringLiteral("CONTACT INFORMATION"));
    const QList<QList<ExpectedRow>> expected{
        {
            {"infoSectionHeader", "", FormFieldTypeHeader, false, ""},
            {"profilePhoto", "Profile Photo", FormFieldTypeImage, false, ""},
            {"displayName", "Display Name", FormFieldTypeText, true, "Ann L"},
            {"firstName", "First Name", FormFieldTypeText, true, "Ann"},
            {"lastName", "Last Name", FormFieldTypeText, true, "Lee"},
            {"email", "Email", FormFieldTypeText, true, "ann@example.com"},
            {"dob", "Date of Birth", FormFieldTypeDate, true, "03/07/1981"},
            {"gender", "Gender", FormFieldTypeSwitch, false, "FEMALE"},
        },
        {
            {"contactSectionHeader", "", FormFieldTypeHeader, false, ""},
            {"phoneNumber", "Phone Number", FormFieldTypeNumber, false, "5551234"},
            // Only the address parts the profile has start required.
            {"addressLine1", "Street Address 1", FormFieldTypeText, false, ""},
            {"addressLine2", "Address Line 2", FormFieldTypeText, false, ""},
            {"city", "City", FormFieldTypeText, true, "Toronto"},
            {"stateProvince", "State/Province", FormFieldTypeState, false, ""},
            {"postalCode", "Postal code", FormFieldTypeZIP, false, ""},
            {"country", "Country", FormFieldTypeList, true, "Canada"},
        },
    };
    // Rows are compared by position, so their order in the form is part of the check. The sizes
    // are asserted first, which keeps a missing or extra row from causing an out-of-range read.
    for (qsizetype s = 0; s < expected.size(); ++s) {
        const auto &fields = form->fieldsInSection(s);
        ASSERT_EQ(fields.size(), expected.at(s).size()) << "section " << s;
        for (qsizetype r = 0; r < fields.size(); ++r) {
            const ExpectedRow &row = expected.at(s).at(r);
            const FormFieldPtr &field = fields.at(r);
            // Adds the row id to failures in this pass; the comparisons below would not say which
            // row they belong to.
            SCOPED_TRACE(row.id.toStdString());
            EXPECT_EQ(field->fieldId(), row.id);
            EXPECT_EQ(field->displayName(), row.label);
            EXPECT_EQ(field->type(), row.type);
            EXPECT_EQ(field->isRequired(), row.required);
            EXPECT_EQ(field->value(), row.value);
            // Filling a row from the profile does not count as a user edit, so the touched flag
            // must still be false.
            EXPECT_FALSE(field->hasBeenTouched());
        }
    }
    const FormFieldPtr state = form->fieldWithId("stateProvince");
    EXPECT_EQ(state->maxLength(), 3);
    // The list offers display names, not codes, which is why the row's value above is "Canada".
    EXPECT_EQ(form->fieldWithId("country")->domainValues(), countries().countryDisplayNameList);
    // The picture row holds two entries in a fixed order: the avatar's address first, then the
    // placeholder image.
    const QVariantList picture = form->fieldWithId("profilePhoto")->selectedImageArray();
    ASSERT_EQ(picture.size(), 2);
    EXPECT_EQ(picture.at(0).toString(), QStringLiteral("https://avatars.kova.test/1/photo.png"));
    const auto placeholder = picture.at(1).value<platform::ui::Image>();
    EXPECT_FALSE(placeholder.isNull()) << "img_avatar is in the package";
    EXPECT_EQ(placeholder.renderingMode(), platform::ui::Image::RenderingMode::AlwaysOriginal);
}

TEST(ProfileFormTest, AnEmptyProfileShowsNoDateAnEmptyPictureAndCountryNone)
{
    const auto form = UserProfileForm::buildProfileForm(UserProfile(), countries());
    // Qt treats a null and an empty QString as equal, so either passes here.
    EXPECT_EQ(form->fieldWithId("dob")->value(), QString());
    // value(0) gives an invalid QVariant when the list is empty, so this passes both for an empty
    // list and for an empty first entry.
    EXPECT_EQ(form->fieldWithId("profilePhoto")->selectedImageArray().value(0).toString(), QString());
    EXPECT_EQ(form->fieldWithId("country")->value(), QStringLiteral("None"));
    for (const QString &id : UserProfileForm::addressFieldIds())
        EXPECT_FALSE(form->fieldWithId(id)->isRequired()) << qPrintable(id);
}

// One look-up in both directions: code gives shown, and shown gives savedBack. The last differs
// from code when the code is unknown: "XX" shows "None", and "None" saves as "".
struct CountryCase
{
    // Becomes the end of the test's name, so it must be unique in the list and made of letters,
    // digits or underscores.
    const char *name;
    QString code;
    QString shown;
    QString savedBack;
};

class ProfileCountryTest : public ::testing::TestWithParam<CountryCase>
{
};

TEST_P(ProfileCountryTest, CodeToNameAndBack)
{
    EXPECT_EQ(countries().nameForCode(GetParam().code), GetParam().shown);
    // The way back starts from the shown name, not the code, just as a save starts from what the
    // form displays.
    EXPECT_EQ(countries().codeForName(GetParam().shown), GetParam().savedBack);
}

// The lower-case "ca" case pins that codes are matched with case, and "AX" that a name with a
// non-ASCII letter is found again on the way back.
INSTANTIATE_TEST_SUITE_P(Codes, ProfileCountryTest,
                         ::testing::Values(CountryCase{"Canada", "CA", "Canada", "CA"},
                                           CountryCase{"UnitedStates", "US", "United States", "US"},
                                           CountryCase{"Accented", "AX", "Åland Islands", "AX"},
                                           CountryCase{"UnknownCode", "XX", "None", ""},
                                           CountryCase{"LowerCaseIsNotACode", "ca", "None", ""},
                                           CountryCase{"NoCode", "", "None", ""}),
                         [](const auto &info) { return std::string(info.param.name); });

// A plain TEST, so it runs once and does not take part in the parameterised cases.
TEST(ProfileCountryTest, AnUnknownNameSavesNoCode)
{
    // The size is pinned: adding or removing a country in the table fails here until this number
    // follows.
    EXPECT_EQ(countries().countryDisplayNameList.size(), 252);
    EXPECT_EQ(countries().codeForName("Atlantis"), QString());
}

// The user's edit as the form screen records it: the value, the touched
// flag, and the address rule for address rows.
void edit(Form &form, const QString &id, const QString &value)
{
    const FormFieldPtr field = form.fieldWithId(id);
    // A fatal failure in a helper returns from the helper alone; the calling test carries on with
    // its next line.
    ASSERT_TRUE(field) << qPrintable(id);
    field->setHasBeenTouched(true);
    field->setValue(value);
    // Validation comes after the new value is set, so that it judges the new text and not the old.
    field->validate();
    if (UserProfileForm::isAddressFieldId(id))
        UserProfileForm::fulfillAddressFieldsRequirement(form);
}

TEST(ProfileAddressRuleTest, AnyAddressPartRequiresTheAddressAndClearingItFreesIt)
{
    const auto form = UserProfileForm::buildProfileForm(UserProfile(), countries());
    // The second street line is left out: it can trigger the rule but is itself not made required.
    const QStringList ruled{"addressLine1", "city", "stateProvince", "postalCode", "country"};

    edit(*form, "city", "Springfield");
    // edit() has already applied the rule; this call fetches its result. It also shows that
    // repeating the rule is harmless: the label is still "City *", not "City * *".
    UserProfileForm::AddressRequirement rule = UserProfileForm::fulfillAddressFieldsRequirement(*form);
    EXPECT_TRUE(rule.required);
    for (const QString &id : ruled)
        EXPECT_TRUE(form->fieldWithId(id)->isRequired()) << qPrintable(id);
    EXPECT_FALSE(form->fieldWithId("addressLine2")->isRequired());
    EXPECT_EQ(rule.labels, (QMap<QString, QString>{{"addressLine1", "Street Address 1 *"},
                                                    {"addressLine2", "Address Line 2"},
                                                    {"city", "City *"},
                                                    {"stateProvince", "State/Province *"},
                                                    {"postalCode", "Postal code *"},
                                                    {"country", "Country *"}}));
    // The edit touched the city alone; the other rows were marked by the rule.
    for (const QString &id : UserProfileForm::addressFieldIds())
        EXPECT_TRUE(form->fieldWithId(id)->hasBeenTouched()) << qPrintable(id);

    // City was the one part filled in. The country row of an empty profile reads "None", and the
    // rule must not take that for an address.
    edit(*form, "city", "");
    rule = UserProfileForm::fulfillAddressFieldsRequirement(*form);
    EXPECT_FALSE(rule.required);
    for (const QString &id : ruled)
        EXPECT_FALSE(form->fieldWithId(id)->isRequired()) << qPrintable(id);
    EXPECT_EQ(rule.labels.value("city"), QStringLiteral("City"));
    EXPECT_EQ(rule.labels.value("addressLine1"), QStringLiteral("Street Address 1"));
    // Clearing the address drops the requirement and the stars but not the touched flags.
    EXPECT_TRUE(form->fieldWithId("postalCode")->hasBeenTouched()) << "touched either way";
}

TEST(ProfileAddressRuleTest, TheSecondStreetLineOrACountryAloneCountsAsAnAddress)
{
    // Each pass builds a fresh form, so the "Flat 2" of the first pass cannot be what makes the
    // address required in the second.
    for (const auto &[id, value] : {std::pair{"addressLine2", "Flat 2"}, std::pair{"country", "Canada"}}) {
        const auto form = UserProfileForm::buildProfileForm(UserProfile(), countries());
        edit(*form, id, value);
        EXPECT_TRUE(UserProfileForm::fulfillAddressFieldsRequirement(*form).required) << id;
        EXPECT_TRUE(form->fieldWithId("city")->isRequired()) << id;
    }
}


} // namespace

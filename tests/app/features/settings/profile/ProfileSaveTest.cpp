// What Save sends for a form the user edited, and the readable form of a
// service's refusal.

#include "app/features/settings/profile/UserProfileForm.h"
#include "app/features/settings/profile/UserProfileSave.h"

#include <gtest/gtest.h>

namespace {

// The person id handed to the builder. sent() puts the same value under profileToken, so the cases
// don't repeat it.
const QString kToken = QStringLiteral("person-1");

// The lists are built on the first call and kept for the rest of the program. The form and the
// builder get the same object, so a country name held by the form can be matched to its code.
const ProfileCountries &saveCountries()
{
    static const ProfileCountries lists = ProfileCountries::fromCountryTable();
    return lists;
}

// A user's edit as the form screen records it (value, touched, and the
// address rule after an address row).
void userEdits(Form &form, const QString &id, const QString &value)
{
    // ASSERT_TRUE returns from the enclosing function, which is why this helper returns void. A
    // failure leaves only this helper, and the test body carries on.
    const FormFieldPtr field = form.fieldWithId(id);
    ASSERT_TRUE(field) << qPrintable(id);
    field->setHasBeenTouched(true);
    field->setValue(value);
    field->validate();
    // The rule has to run after setValue, because it judges the address as it now stands. Entering
    // only stateProvince "NY" is what makes the empty street a failed check.
    if (UserProfileForm::isAddressFieldId(id))
        UserProfileForm::fulfillAddressFieldsRequirement(form);
}

using Edits = QList<std::pair<QString, QString>>;
using Outcome = std::variant<QVariantMap, UserProfileSave::Alert>;

// One row of the table: a loaded profile, the edits made to it in list order, and either the
// dictionary to send or the alert that stops Save.
struct SaveCase
{
    const char *name;
    QVariantMap profile;
    Edits edits;
    Outcome expected;
};

// Works on its own copy of the entries and adds the token. sent({}) therefore stands for a
// dictionary holding the token alone, which is what an untouched form gives.
QVariantMap sent(QVariantMap entries)
{
    entries.insert(QStringLiteral("profileToken"), kToken);
    return entries;
}

UserProfileSave::Alert alert(const char *title, const char *message)
{
    return {QString::fromUtf8(title), QString::fromUtf8(message)};
}

// Names and email are filled in, with no address, gender, date of birth or phone, so a case that
// edits one field fails only through that field.
const QVariantMap kNamed{{"displayName", "Ann L"}, {"firstName", "Ann"}, {"lastName", "Lee"},
                         {"email", "ann@example.com"}};

class ProfileSaveTest : public ::testing::TestWithParam<SaveCase>
{
};

TEST_P(ProfileSaveTest, SendsOnlyTouchedFieldsOrStopsAtTheFirstFailedCheck)
{
    const SaveCase &c = GetParam();
    const auto form = UserProfileForm::buildProfileForm(UserProfile(c.profile), saveCountries());
    for (const auto &[id, value] : c.edits)
        userEdits(*form, id, value);
    const Outcome outcome = UserProfileSave::buildProfileUpdate(*form, kToken, saveCountries());
    // get_if gives null when the case expects a dictionary, so the expected alternative picks the
    // branch.
    if (const auto *expectedAlert = std::get_if<UserProfileSave::Alert>(&c.expected)) {
        // The kind is asserted before std::get, which throws on the wrong alternative. The
        // streamed text is evaluated only on failure, when the outcome must hold the other
        // alternative.
        ASSERT_TRUE(std::holds_alternative<UserProfileSave::Alert>(outcome))
            << "sent " << ::testing::PrintToString(std::get<QVariantMap>(outcome));
        EXPECT_EQ(std::get<UserProfileSave::Alert>(outcome).title, expectedAlert->title);
        EXPECT_EQ(std::get<UserProfileSave::Alert>(outcome).message, expectedAlert->message);
    } else {
        ASSERT_TRUE(std::holds_alternative<QVariantMap>(outcome))
            << "alert " << qPrintable(std::get<UserProfileSave::Alert>(outcome).title);
        EXPECT_EQ(std::get<QVariantMap>(outcome), std::get<QVariantMap>(c.expected));
    }
}

// The state is left out on purpose: each case adds its own through with().
const Edits kFullAddress{{"addressLine1", "1 Main St"}, {"city", "Springfield"}, {"postalCode", "12345"},
                         {"country", "United States"}};

// Additions go to the end and edits are applied in order, so a later entry for the same id wins:
// country "United States" followed by "None" ends as "None".
Edits with(Edits edits, const Edits &more)
{
    edits << more;
    return edits;
}

// One touched address field sends all six entries, with addressLine2 as "" when empty. "c a"
// becomes "CA", and "03/07/1981" is read month first, giving "Mar 7, 1981", while "1981-03-07"
// drops out without an alert. Checks run in a fixed order, not in edit order: email is blanked
// before displayName, yet the display name alert is expected.
INSTANTIATE_TEST_SUITE_P(
    Saves, ProfileSaveTest,
    ::testing::Values(
        SaveCase{"UntouchedSendsOnlyTheProfileToken", kNamed, {}, sent({})},
        SaveCase{"StateAloneRequiresTheWholeAddress", kNamed, {{"stateProvince", "NY"}},
                 alert("Address Missing", "Please enter your street address.")},
        SaveCase{"StateWithStreetStopsAtTheCity", kNamed, {{"stateProvince", "NY"}, {"addressLine1", "1 Main St"}},
                 alert("City Missing", "Please enter your city.")},
        SaveCase{"AddressWithoutPostalCode", kNamed,
                 {{"stateProvince", "NY"}, {"addressLine1", "1 Main St"}, {"city", "Springfield"},
                  {"country", "United States"}},
                 alert("Postal Code Missing", "Please enter your postal code.")},
        SaveCase{"CountryNoneBlocksAnOtherwiseFullAddress", kNamed,
                 with(kFullAddress, {{"stateProvince", "NY"}, {"country", "None"}}),
                 alert("Country Missing", "Please select your country.")},
        SaveCase{"StateInLowerCaseWithABlankIsSentAsCapitalsWithTheCountryCode", kNamed,
                 with(kFullAddress, {{"stateProvince", "c a"}}),
                 sent({{"addressLine1", "1 Main St"}, {"addressLine2", ""}, {"city", "Springfield"},
                       {"stateProvince", "CA"}, {"country", "US"}, {"postalCode", "12345"}})},
        SaveCase{"CanadaSavesBackAsCA", QVariantMap{{"country", "CA"}},
                 {{"addressLine1", "1 Bay St"}, {"city", "Toronto"}, {"stateProvince", "ON"}, {"postalCode", "12345"}},
                 sent({{"addressLine1", "1 Bay St"}, {"addressLine2", ""}, {"city", "Toronto"},
                       {"stateProvince", "ON"}, {"country", "CA"}, {"postalCode", "12345"}})},
        SaveCase{"DateOfBirthInTheServicePattern", kNamed, {{"dob", "03/07/1981"}},
                 sent({{"dateOfBirth", "Mar 7, 1981"}})},
        SaveCase{"AnUnreadableDateIsLeftOut", kNamed, {{"dob", "1981-03-07"}}, sent({})},
        SaveCase{"GenderMale", kNamed, {{"gender", "Male"}}, sent({{"gender", "MALE"}})},
        SaveCase{"GenderFemale", kNamed, {{"gender", "Female"}}, sent({{"gender", "FEMALE"}})},
        SaveCase{"GenderComparedExactly", kNamed, {{"gender", "male"}}, sent({{"gender", "NONE"}})},
        SaveCase{"NamesAndEmailWhenTouched", kNamed,
                 {{"displayName", "Annie"}, {"firstName", "Anna"}, {"lastName", "Li"}, {"email", "a@b.c"}},
                 sent({{"displayName", "Annie"}, {"firstName", "Anna"}, {"lastName", "Li"}, {"email", "a@b.c"}})},
        SaveCase{"TheFirstFailedCheckWins", kNamed, {{"email", " "}, {"displayName", ""}},
                 alert("Display Name Missing", "Please enter your display name")},
        SaveCase{"BlankFirstName", kNamed, {{"firstName", "  "}},
                 alert("First Name Missing", "Please enter your first name")},
        SaveCase{"BlankLastName", kNamed, {{"lastName", ""}}, alert("Last Name Missing", "Please enter your last name")},
        SaveCase{"BlankEmail", kNamed, {{"email", " "}},
                 alert("Invalid Email", "The email address you have entered is invalid.")},
        SaveCase{"PhoneAgainstTheNumberPattern", kNamed, {{"phoneNumber", "555-1234"}},
                 alert("Invalid Phone Number", "The phone number you have entered is invalid")}),
    [](const auto &info) { return std::string(info.param.name); });

struct MessageCase
{
    const char *name;
    QString errorString;
    QString shown;
};

class ServiceMessageTest : public ::testing::TestWithParam<MessageCase>
{
};

// Pure text in, text out: no form or profile is involved.
TEST_P(ServiceMessageTest, IsMadeReadable)
{
    EXPECT_EQ(UserProfileSave::readableServiceMessage(GetParam().errorString), GetParam().shown);
}

// Fills all but one of the 500 places, so the next character falls on the cut. An emoji takes two
// UTF-16 units (500 and 501), and "e" with a combining accent takes the same two. In both cases
// the pair is kept and the rest dropped.
const QString k499 = QString(499, QLatin1Char('x'));

// The full stop is added without looking at the text, so "Already ends." gains a second one and an
// empty message becomes ".". It also comes on top of the cut: 600 letters give 500 and a stop. The
// postal code case replaces what follows the field name with a fixed sentence.
INSTANTIATE_TEST_SUITE_P(
    Messages, ServiceMessageTest,
    ::testing::Values(
        MessageCase{"TheTextAfterTheExceptionWithACapital",
                    "com.kova.ProfileServiceException: display name is taken", "Display name is taken."},
        MessageCase{"AnAccentedFirstLetter", "Exception: école closed", "École closed."},
        MessageCase{"NoExceptionKeepsItsTextAndGainsAFullStop", "Already ends.", "Already ends.."},
        MessageCase{"NothingAfterTheException", "Exception: ", "Exception: ."},
        MessageCase{"NoMessage", "", "."},
        MessageCase{"CutTo500Characters", QString(600, QLatin1Char('a')), QString(500, QLatin1Char('a')) + "."},
        MessageCase{"TheCutKeepsAnEmojiWhole", k499 + QString::fromUtf8("😀") + "tail",
                    k499 + QString::fromUtf8("😀") + "."},
        MessageCase{"TheCutKeepsALetterWithItsAccent", k499 + QString::fromUtf8("e\u0301") + "z",
                    k499 + QString::fromUtf8("e\u0301") + "."},
        MessageCase{"APostalCodeRefusalGetsItsOwnSentence",
                    "x.ValidationException: Could not update user profile: zipOrPostalCode is wrong",
                    "Could not update user profile: zipOrPostalCode cannot be invalid. Please re-enter and try "
                    "again."}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

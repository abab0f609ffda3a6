/*
 * Checks how account records are built from loosely typed key-value maps: which keys are read,
 * what stands in for missing or null values, and how text turns into numbers, booleans and dates.
 * Parameterised suites push one small map per case through a record and compare its getters, while
 * the plain tests cover full records, the exact description text and the step from a summary to a
 * user. The tests share nothing but a constant null value, so they can run in any order.
 */
#include "app/services/account/MobileUser.h"
#include "app/services/account/UserProfile.h"
#include "app/services/account/UserSummary.h"

#include "platform/codec/Json.h"

#include <gtest/gtest.h>

namespace {

// A present key holding null. This variant is valid, unlike a default-constructed QVariant, so it
// tests something other than a missing key.
const QVariant kNull = QVariant::fromValue(nullptr);

// One input map with the values expected from it. The cases fill the fields by position, so a
// field added or moved here shifts every case below.
struct MobileUserCase
{
    const char *name;
    QVariantMap dictionary;
    QString displayName;
    qint32 userSharing;
    qint32 friendSharing;
    bool isPublic;
};

class MobileUserReadingTest : public ::testing::TestWithParam<MobileUserCase>
{
};

TEST_P(MobileUserReadingTest, AppliesTheDefaultsAndConversions)
{
    const MobileUserCase &c = GetParam();
    const auto user = MobileUser::userFromDictionary(c.dictionary);
    EXPECT_EQ(user->displayName(), c.displayName);
    EXPECT_EQ(user->userSharing(), c.userSharing);
    EXPECT_EQ(user->friendSharing(), c.friendSharing);
    EXPECT_EQ(user->isPublic(), c.isPublic);
}

// Without a display name the first and last names are joined by one blank: "Ann" and "Lee" give
// "Ann Lee", and two missing or null names leave just the blank. Sharing values fall back to 0 and
// accept text, so "2" reads as 2, while a missing or null "public" counts as true. The case names
// become part of the test names, so they must be unique and hold no blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, MobileUserReadingTest,
    ::testing::Values(
        MobileUserCase{"EmptyDisplayNameFallsBackToTheNames",
                       {{"displayName", ""}, {"firstName", "Ann"}, {"lastName", "Lee"}}, "Ann Lee", 0, 0, true},
        MobileUserCase{"MissingDisplayNameFallsBackToTheNames", {{"firstName", "Ann"}, {"lastName", "Lee"}},
                       "Ann Lee", 0, 0, true},
        MobileUserCase{"NoNamesAtAllGiveOneBlank", {}, " ", 0, 0, true},
        MobileUserCase{"NullNamesReadAsEmpty", {{"firstName", kNull}, {"lastName", kNull}, {"displayName", kNull}},
                       " ", 0, 0, true},
        MobileUserCase{"SharingAsTextOrNumber", {{"displayName", "x"}, {"userSharing", "2"}, {"friendSharing", 1}},
                       "x", 2, 1, true},
        MobileUserCase{"NullSharingIsZero", {{"displayName", "x"}, {"userSharing", kNull}}, "x", 0, 0, true},
        MobileUserCase{"NullPublicIsTrue", {{"displayName", "x"}, {"public", kNull}}, "x", 0, 0, true},
        MobileUserCase{"PublicFalse", {{"displayName", "x"}, {"public", false}}, "x", 0, 0, false},
        MobileUserCase{"PublicAsText", {{"displayName", "x"}, {"public", "false"}}, "x", 0, 0, false}),
    [](const auto &info) { return std::string(info.param.name); });

// Starts from JSON text instead of a hand-built map, so the record is read from the value types
// the parser really delivers.
TEST(MobileUserTest, ReadsEveryKeyOfAFullRecord)
{
    const auto json = platform::Json::parse(R"({"userId": 12, "userType": "MEMBER", "firstName": "Ann",
        "lastName": "Lee", "displayName": "annlee", "pictureUrl": "https://p/1.png", "userSharing": 1,
        "friendSharing": 2, "public": false})");
    // The result is dereferenced on the next line, so a parse failure has to end the test here.
    ASSERT_TRUE(json);
    const MobileUser user(json->toMap());
    EXPECT_EQ(user.userId().toLongLong(), 12);
    EXPECT_EQ(user.userType(), QStringLiteral("MEMBER"));
    EXPECT_EQ(user.firstName(), QStringLiteral("Ann"));
    EXPECT_EQ(user.lastName(), QStringLiteral("Lee"));
    EXPECT_EQ(user.displayName(), QStringLiteral("annlee"));
    EXPECT_EQ(user.pictureURLStr(), QStringLiteral("https://p/1.png"));
    EXPECT_EQ(user.userSharing(), 1);
    EXPECT_EQ(user.friendSharing(), 2);
    EXPECT_FALSE(user.isPublic());
    // The whole text is compared, so the order of the fields, the line breaks and the blank after
    // the closing bracket are all fixed. The flag is written as a digit: false gives 0.
    EXPECT_EQ(user.description(), QStringLiteral("[displayName: annlee\nuserId: 12\nuserType: MEMBER\n"
                                                 "pictURL: https://p/1.png\nfriendShare: 2\nuserShare: 1\n"
                                                 "public = 0] "));

    // An empty record: no id, empty strings, and "(null)" where the id goes.
    const MobileUser empty(QVariantMap{});
    EXPECT_FALSE(empty.userId().isValid());
    EXPECT_EQ(empty.userType(), QStringLiteral(""));
    // QString compares a null string equal to an empty one, so the line above can't tell them
    // apart. This check pins down that the type is empty but not null.
    EXPECT_FALSE(empty.userType().isNull());
    EXPECT_EQ(empty.pictureURLStr(), QStringLiteral(""));
    EXPECT_TRUE(empty.description().contains(QStringLiteral("userId: (null)\n")));
    // The missing flag defaults to true, which is written as 1.
    EXPECT_TRUE(empty.description().endsWith(QStringLiteral("public = 1] ")));
}

TEST(MobileUserTest, DescriptionKeepsPercentSignsOfNames)
{
    // The name holds "%1" and "%2", the place markers of QString::arg. If the text were built by
    // chained arg calls, a later value such as the id 3 could land inside the name.
    const MobileUser user(QVariantMap{{"displayName", "100%1 %2 runner"}, {"userId", 3}});
    EXPECT_TRUE(user.description().startsWith(QStringLiteral("[displayName: 100%1 %2 runner\nuserId: 3\n")));
}

TEST(MobileUserTest, UserIdsKeepListOrderAndLeaveOutUsersWithoutId)
{
    const QList<std::shared_ptr<MobileUser>> users{
        MobileUser::userFromDictionary({{"userId", 7}}),
        MobileUser::userFromDictionary({}),
        MobileUser::userFromDictionary({{"userId", 3}}),
    };
    // Ids 7, none and 3 must give exactly 7, 3: the list is not sorted, and the user without an id
    // leaves no invalid entry behind.
    EXPECT_EQ(MobileUser::userIdsArrayFromMobileUsers(users), (QVariantList{7, 3}));
}

TEST(MobileUserTest, AUserFromASummaryTakesTheGivenIdAndTheSummarysFields)
{
    // The summary carries both sharing values so that the checks below can show they don't reach
    // the user.
    const UserSummary summary(QVariantMap{{"userType", "GLOBAL"}, {"displayName", "Kova Team"},
                                          {"pictureUrl", "https://p/team.png"}, {"public", false},
                                          {"userSharing", 1}, {"friendSharing", 2}});
    const auto user = MobileUser::userFromUserSummary(summary, 99);
    EXPECT_EQ(user->userId(), QVariant(99));
    EXPECT_EQ(user->userType(), QStringLiteral("GLOBAL"));
    EXPECT_EQ(user->displayName(), QStringLiteral("Kova Team"));
    EXPECT_EQ(user->pictureURLStr(), QStringLiteral("https://p/team.png"));
    EXPECT_FALSE(user->isPublic());
    // The names are null here, not just empty, and no fallback is built from them.
    EXPECT_TRUE(user->firstName().isNull());
    EXPECT_TRUE(user->lastName().isNull());
    // The summary held 1 and 2, yet the user reports the default 0 for both.
    EXPECT_EQ(user->userSharing(), 0);
    EXPECT_EQ(user->friendSharing(), 0);
}

// An invalid value stands for a record without the key, whereas a null value is put into the map
// like any other.
struct DateOfBirthCase
{
    const char *name;
    QVariant value;
    QDate expected; // invalid: no date
};

class ProfileDateOfBirthTest : public ::testing::TestWithParam<DateOfBirthCase>
{
};

TEST_P(ProfileDateOfBirthTest, ReadsOnlyTheServicePattern)
{
    QVariantMap dictionary;
    // Keeps the "Missing" case apart from the "Null" case: only an invalid variant is left out,
    // and a null one is still valid.
    if (GetParam().value.isValid())
        dictionary.insert(QStringLiteral("dateOfBirth"), GetParam().value);
    const UserProfile profile(dictionary);
    // Cases without a date end here, because the comparison below needs a real day to build its
    // expected moment from.
    if (!GetParam().expected.isValid()) {
        EXPECT_FALSE(profile.dateOfBirth().isValid());
        return;
    }
    // Midnight of that day in the device's zone.
    EXPECT_EQ(profile.dateOfBirth(), QDateTime(GetParam().expected, QTime(0, 0)));
}

// The day may have one digit or two, but the comma is required: "Mar 7, 1981" is read and "Mar 7
// 1981" is not. A day out of range, such as Jan 45, gives no date instead of rolling over into
// February.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileDateOfBirthTest,
    ::testing::Values(DateOfBirthCase{"MonthDayYear", QStringLiteral("Jan 05, 1980"), QDate(1980, 1, 5)},
                      DateOfBirthCase{"OneDigitDayAsTheEditFormWritesIt", QStringLiteral("Mar 7, 1981"),
                                      QDate(1981, 3, 7)},
                      DateOfBirthCase{"OneDigitDayWithoutComma", QStringLiteral("Mar 7 1981"), QDate()},
                      DateOfBirthCase{"Empty", QStringLiteral(""), QDate()},
                      DateOfBirthCase{"IsoText", QStringLiteral("1980-01-05"), QDate()},
                      DateOfBirthCase{"NotADate", QStringLiteral("Jan 45, 1980"), QDate()},
                      DateOfBirthCase{"Null", QVariant::fromValue(nullptr), QDate()},
                      DateOfBirthCase{"Missing", QVariant(), QDate()}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(UserProfileTest, MapsTheServiceKeysAndDefaultsToEmptyText)
{
    const auto profile = UserProfile::userFromDictionary({
        {"firstName", "Ann"},
        {"lastName", "Lee"},
        {"displayName", "annlee"},
        {"avatarUrl", "https://p/a.png"},
        {"email", "ann@example.com"},
        {"dateOfBirth", "Feb 29, 1984"},
        {"gender", "FEMALE"},
        {"phoneNumber", "555"},
        {"addressLine1", "1 Main St"},
        {"stateProvince", "CA"},
        {"postalCode", "90210"},
        {"country", "US"},
        {"city", kNull},
        {"interests", QVariantList{"running"}},
    });
    EXPECT_EQ(profile->pictureURLStr(), QStringLiteral("https://p/a.png"));
    EXPECT_EQ(profile->state(), QStringLiteral("CA"));
    // A null city and the absent second address line both read as empty text.
    EXPECT_EQ(profile->city(), QStringLiteral(""));
    EXPECT_EQ(profile->addressLine2(), QStringLiteral(""));
    EXPECT_EQ(profile->phoneNumberExt(), QStringLiteral(""));
    EXPECT_FALSE(profile->interests().isValid()) << "interests are not read";
    // The birth date is written in the pattern it was read from, so the leap day "Feb 29, 1984"
    // comes back unchanged. Empty fields keep their label, and only the invalid interests print as
    // "(null)".
    EXPECT_EQ(profile->description(),
              QStringLiteral("[displayName: annlee\nfirstName: Ann\nlastName: Lee\npictURL: https://p/a.png\n"
                             "email: ann@example.com\ndob: Feb 29, 1984\ngender: FEMALE\nphoneNumber: 555\n"
                             "phoneNumberExt: \naddressLine1: 1 Main St\naddressLine2: \ncity: \nstate: CA\n"
                             "postalCode: 90210\ncountry: US\ninterests: (null)] "));
}

} // namespace

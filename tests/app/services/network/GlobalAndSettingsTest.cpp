/*
 * Checks the app-wide helpers that need no network: the success flag in service answers, the
 * identifier of the installation, and the settings in their three layers. AppSettings holds what
 * it has loaded for the whole process, so a settings test first wipes the app data and then calls
 * reload(), in that order.
 */
#include "app/base/AppSettings.h"
#include "app/services/Global.h"

#include "platform/codec/Json.h"
#include "platform/codec/PropertyList.h"
#include "platform/foundation/AppFolders.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace {

TEST(GlobalTest, AppNameIsTheAppTextOfThisEdition)
{
    EXPECT_EQ(Global::appName(), QStringLiteral("Kova-5K"));
}

struct SuccessCase
{
    // Used as the test's name suffix, so it must be unique in the table and free of spaces and
    // punctuation.
    const char *name;
    QVariant answer;
    bool expected;
};

class ServiceSuccessTest : public ::testing::TestWithParam<SuccessCase>
{
};

TEST_P(ServiceSuccessTest, ReadsTheSuccessFlag)
{
    EXPECT_EQ(Global::isServiceSuccess(GetParam().answer), GetParam().expected);
}

// Only a dictionary with a true "success" entry counts; a missing flag, a null, a list and an
// invalid answer all read as failure. Numbers are true unless zero, so 2 passes. The text rows
// mark the difference from QVariant::toBool(), which takes any text but an empty one, "0" and
// "false" as true, and so would accept "no", "n" and "00".
INSTANTIATE_TEST_SUITE_P(
    Answers, ServiceSuccessTest,
    ::testing::Values(
        SuccessCase{"True", QVariantMap{{QStringLiteral("success"), true}}, true},
        SuccessCase{"False", QVariantMap{{QStringLiteral("success"), false}}, false},
        SuccessCase{"Missing", QVariantMap{{QStringLiteral("results"), 1}}, false},
        SuccessCase{"JsonNull", platform::Json::parse(R"({"success":null})").value(), false},
        SuccessCase{"NotADictionary", QVariantList{true}, false},
        // Text is read with the platform's text-to-flag rule, not Qt's.
        SuccessCase{"TextYes", QVariantMap{{QStringLiteral("success"), QStringLiteral("YES")}}, true},
        SuccessCase{"TextTrue", QVariantMap{{QStringLiteral("success"), QStringLiteral("true")}}, true},
        SuccessCase{"TextOne", QVariantMap{{QStringLiteral("success"), QStringLiteral("1")}}, true},
        SuccessCase{"TextNoLowerCase", QVariantMap{{QStringLiteral("success"), QStringLiteral("no")}}, false},
        SuccessCase{"TextNoUpperCase", QVariantMap{{QStringLiteral("success"), QStringLiteral("NO")}}, false},
        SuccessCase{"TextN", QVariantMap{{QStringLiteral("success"), QStringLiteral("n")}}, false},
        SuccessCase{"TextDoubleZero", QVariantMap{{QStringLiteral("success"), QStringLiteral("00")}}, false},
        SuccessCase{"NumberTwo", QVariantMap{{QStringLiteral("success"), 2}}, true},
        SuccessCase{"NumberZero", QVariantMap{{QStringLiteral("success"), 0}}, false},
        SuccessCase{"NoAnswer", QVariant(), false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GlobalTest, IdentifierForVendorIsAUuidKeptForTheInstallation)
{
    kova::test::resetAppData();
    const QString first = Global::identifierForVendorString();
    // 32 hexadecimal digits and 4 hyphens make 36 characters, so the text has no braces around it.
    EXPECT_EQ(first.size(), 36);
    EXPECT_EQ(Global::identifierForVendorString(), first);
    kova::test::resetAppData();
    EXPECT_NE(Global::identifierForVendorString(), first) << "a fresh install gets a new identifier";
}

TEST(AppSettingsTest, LocalFileOverridesThePackageAndSetValueOverridesBoth)
{
    kova::test::resetAppData();
    AppSettings::reload();
    EXPECT_EQ(AppSettings::mobileApiHost(), QStringLiteral("api.kova.example"));
    EXPECT_EQ(AppSettings::mobileApiBaseUrl(), QStringLiteral("https://api.kova.example"));

    const auto bytes = platform::PropertyList::serialize(
        QVariantMap{{AppSettings::kMobileApiHost, QStringLiteral("127.0.0.1:8443")}},
        platform::PropertyList::Format::Xml);
    // Serializing can fail, so the result is checked before it is dereferenced in the next line.
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(platform::FileProtection::writeFile(AppSettings::overrideFilePath(), *bytes));
    AppSettings::reload();
    EXPECT_EQ(AppSettings::mobileApiHost(), QStringLiteral("127.0.0.1:8443"));
    EXPECT_EQ(AppSettings::stringValue(AppSettings::kReachabilityHost), QStringLiteral("www.kova.example"))
        << "keys the local file lacks still come from the package";

    AppSettings::setValue(QStringLiteral("127.0.0.1:9"), AppSettings::kMobileApiHost);
    EXPECT_EQ(AppSettings::mobileApiHost(), QStringLiteral("127.0.0.1:9"));
    AppSettings::setValue(QVariant(), AppSettings::kMobileApiHost);
    EXPECT_EQ(AppSettings::mobileApiHost(), QStringLiteral("127.0.0.1:8443"));

    kova::test::resetAppData();
    AppSettings::reload();
}

TEST(AppSettingsTest, ThePackageNamesEveryServiceTheAppTalksTo)
{
    // Removes any local override first, so the values checked below come from the package alone.
    kova::test::resetAppData();
    AppSettings::reload();
    for (const QString &key : {AppSettings::kMobileApiHost, AppSettings::kReachabilityHost, AppSettings::kAppStoreURL,
                               AppSettings::kSignOnClientId, AppSettings::kSignOnRedirectURI,
                               AppSettings::kMakerWebSite, AppSettings::kSupportEmail})
        EXPECT_FALSE(AppSettings::stringValue(key).isEmpty()) << key.toStdString();
}

} // namespace

/*
 * Checks stored preferences against the file on disk by dropping what is in memory and reading it
 * again. A table of flags drives the same three tests for each flag: the value on a fresh install,
 * survival of a relaunch, and the effect of a reset. The remaining tests cover the login date, the
 * user weight and the badge counts, whose rules for defaults and nil differ from one another. Each
 * fixture clears the app data first, so an absent key means that nothing has been saved yet.
 */
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/base/preferences/kovaUserDefaultStorage.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace ude = UserDefaultsExtension;

namespace {

platform::UserDefaults &store()
{
    return platform::UserDefaults::standard();
}

// Reading the file again is what the next launch sees.
void relaunch()
{
    store().reloadFromDisk();
}

// One row ties a flag's key to its getter and setter, so that the tests can use the accessors and
// still inspect the store directly.
struct Flag
{
    const char *name;
    QString key;
    bool (*get)();
    void (*save)(bool);
    bool defaultsToTrue;  // stored as true on the first read of an absent key
    // When false, reset() must leave the saved value alone and valueAfterReset is not read.
    bool touchedByReset;
    bool valueAfterReset;
};

const Flag kFlags[] = {
    {"AppFirstLaunch", ude::kIsAppFirstLaunchKey, ude::isAppFirstLaunch, ude::saveIsAppFirstLaunch, true, false, false},
    {"ViewedBuddies", ude::kIsViewedBuddiesKey, ude::isViewedBuddies, ude::saveIsViewedBuddies, false, true, false},
    {"RatedApp", ude::kIsRatedAppKey, ude::isRatedApp, ude::saveIsRatedApp, false, true, false},
    {"ViewedRingDndPanel", ude::kIsViewedRingDndPlaneModeEducPanelKey, ude::isViewedRingDndPlaneModeEducPanel,
     ude::saveIsViewedRingDndPlaneModeEducPanel, false, true, false},
    {"ShuffleMusic", ude::kIsShuffleMusicKey, ude::isShuffleMusic, ude::saveIsShuffleMusic, true, true, true},
    {"DisableScreenLock", ude::kIsDisableScreenLockKey, ude::isDisableScreenLock, ude::saveIsDisableScreenLock, false, true, false},
    {"UseGPS", ude::kIsUseGPSKey, ude::isUseGPS, ude::saveIsUseGPS, true, true, true},
    {"UseMeters", ude::kIsUseMetersKey, ude::isUseMeters, ude::saveIsUseMeters, false, true, false},
    {"RepeatAudio", ude::kIsRepeatAudioKey, ude::isRepeatAudio, ude::saveIsRepeatAudio, false, true, false},
    {"ChangeTrainer", ude::kIsChangeTrainerKey, ude::isChangeTrainer, ude::saveIsChangeTrainer, false, false, false},
    {"PublicAccount", ude::kIsPublicAccountKey, ude::isPublicAccount, ude::saveIsPublicAccount, true, false, false},
};

void PrintTo(const Flag &flag, std::ostream *out)
{
    *out << flag.name;
}

class PreferenceFlagTest : public testing::TestWithParam<Flag>
{
protected:
    void SetUp() override { kova::test::resetAppData(); }
};

TEST_P(PreferenceFlagTest, FreshInstallDefault)
{
    const Flag &flag = GetParam();
    // The getter has to run before the key is looked for, since the read itself is what stores a
    // default of true.
    EXPECT_EQ(flag.get(), flag.defaultsToTrue);
    // Only the flags that default to true store their default on read.
    EXPECT_EQ(store().hasObjectForKey(flag.key), flag.defaultsToTrue);
    // After the reload the same answer must hold, which shows that a stored default reached the
    // disk and did not stay in memory only.
    relaunch();
    EXPECT_EQ(store().hasObjectForKey(flag.key), flag.defaultsToTrue);
}

TEST_P(PreferenceFlagTest, SavedValueSurvivesRelaunch)
{
    const Flag &flag = GetParam();
    // Both values are tried because one of them equals the flag's default and would come back even
    // if nothing had been saved.
    for (bool value : {true, false}) {
        flag.save(value);
        relaunch();
        EXPECT_EQ(flag.get(), value);
    }
}

TEST_P(PreferenceFlagTest, ResetRestoresOrKeeps)
{
    const Flag &flag = GetParam();
    // Every flag holds the opposite of what a reset would leave.
    const bool before = flag.touchedByReset ? !flag.valueAfterReset : !flag.defaultsToTrue;
    // ShuffleMusic, for example, is saved as false and must be true after the reset. PublicAccount
    // is not touched by a reset, so it is saved as false, against its default of true, and must
    // still be false.
    flag.save(before);
    ude::reset();
    relaunch();
    EXPECT_EQ(flag.get(), flag.touchedByReset ? flag.valueAfterReset : before);
}

INSTANTIATE_TEST_SUITE_P(Flags, PreferenceFlagTest, testing::ValuesIn(kFlags),
                         [](const testing::TestParamInfo<Flag> &info) { return std::string(info.param.name); });

class PreferencesTest : public testing::Test
{
protected:
    void SetUp() override { kova::test::resetAppData(); }
};

TEST_F(PreferencesTest, ResetStoresTrueDefaultsAndLeavesOtherKeysAbsent)
{
    ude::reset();
    // The store is read directly, because isShuffleMusic() and isUseGPS() would store a missing
    // true themselves and hide a reset that wrote nothing.
    EXPECT_TRUE(store().boolForKey(ude::kIsShuffleMusicKey));
    EXPECT_TRUE(store().boolForKey(ude::kIsUseGPSKey));
    // Two of these flags default to true, so calling their getters before this loop would create
    // the keys and break the check.
    for (const QString &key : {ude::kIsAppFirstLaunchKey, ude::kIsChangeTrainerKey, ude::kIsPublicAccountKey,
                               ude::kLastLoginDateKey})
        EXPECT_FALSE(store().hasObjectForKey(key)) << key.toStdString();
}

TEST_F(PreferencesTest, ResetKeepsLastLoginDate)
{
    const QDateTime login = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    ude::saveLastLoginDate(login);
    ude::reset();
    relaunch();
    EXPECT_EQ(ude::lastLoginDate(), login);
}

TEST_F(PreferencesTest, LastLoginDateAbsentThenStoredThenCleared)
{
    EXPECT_FALSE(ude::lastLoginDate().isValid());
    // The 123 milliseconds make the test fail if the date is stored in whole seconds.
    const QDateTime login = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    ude::saveLastLoginDate(login);
    relaunch();
    EXPECT_EQ(ude::lastLoginDate(), login);
    // Saving an invalid date removes the key instead of storing an empty value.
    ude::saveLastLoginDate(QDateTime());
    relaunch();
    EXPECT_FALSE(store().hasObjectForKey(ude::kLastLoginDateKey));
}

TEST_F(PreferencesTest, UserWeightDefaultUpdateAndReset)
{
    EXPECT_FALSE(kovaUserDefaultStorage::hasSetUserWeight());
    // Unlike the flags that default to true, the weight's default of 160 is only returned and
    // never stored by the read. That keeps hasSetUserWeight() able to tell a default from a weight
    // the user entered.
    EXPECT_EQ(kovaUserDefaultStorage::userWeight(), 160.0);
    EXPECT_FALSE(store().hasObjectForKey(QStringLiteral("UserWeightkey"))) << "reading must not store the default";

    // 70.5 has an exact value in single precision, so it can be compared without a tolerance after
    // the round trip.
    kovaUserDefaultStorage::updateUserWeight(70.5);
    relaunch();
    EXPECT_TRUE(kovaUserDefaultStorage::hasSetUserWeight());
    EXPECT_EQ(kovaUserDefaultStorage::userWeight(), 70.5);

    kovaUserDefaultStorage::resetUserWeight();
    relaunch();
    EXPECT_FALSE(kovaUserDefaultStorage::hasSetUserWeight());
    EXPECT_EQ(kovaUserDefaultStorage::userWeight(), 160.0);
}

TEST_F(PreferencesTest, UserWeightIsKeptInSinglePrecision)
{
    kovaUserDefaultStorage::updateUserWeight(70.3);
    // 70.3 has no exact binary form. Stored as a float and widened again it differs slightly from
    // the double 70.3, and callers have to expect that difference.
    EXPECT_EQ(kovaUserDefaultStorage::userWeight(), static_cast<double>(70.3f));
    EXPECT_NE(kovaUserDefaultStorage::userWeight(), 70.3);
}

TEST_F(PreferencesTest, BadgeAnnualCountNilKeepsEarlierCounts)
{
    EXPECT_FALSE(kovaUserDefaultStorage::badgeAnnualCount().isValid());
    const QVariantMap counts{{QStringLiteral("badge_10"), 2}, {QStringLiteral("badge_20"), 1}};
    kovaUserDefaultStorage::saveBadgeAnnualCount(counts);
    // An invalid variant is ignored here and leaves the earlier counts in place, while an invalid
    // login date clears its key.
    kovaUserDefaultStorage::saveBadgeAnnualCount(QVariant());
    relaunch();
    const QVariantMap stored = kovaUserDefaultStorage::badgeAnnualCount().toMap();
    EXPECT_EQ(stored.value(QStringLiteral("badge_10")).toInt(), 2);
    EXPECT_EQ(stored.value(QStringLiteral("badge_20")).toInt(), 1);
}

} // namespace

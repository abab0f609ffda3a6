/*
 * Checks the app's device services: model names, notification and location permissions, timed
 * background tasks and the debug trace file. Most of these work on state shared by the whole
 * process, such as the model identifier, the notification center, the permission choices and the
 * open tasks. The fixtures therefore put that state back around each test, and the order of those
 * steps matters. Time is moved by hand in the background task tests, so they do not wait.
 */
#include "app/program/startup/kovaAppDelegate.h"
#include "app/services/device/ApplicationGlobal.h"
#include "app/services/device/DeviceHardware.h"
#include "app/services/device/PermissionManager.h"
#include "app/services/device/PermissionSettings.h"
#include "app/services/device/WriteFile.h"
#include "platform/app/Device.h"
#include "platform/app/Application.h"
#include "platform/app/LocalNotificationCenter.h"
#include "platform/app/NotificationAuthorization.h"
#include "platform/location/LocationAuthorization.h"
#include "platform/dispatch/ManualClock.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// --- Device model ----------------------------------------------------------

struct ModelCase
{
    const char *name;
    const char *identifier;
    // Only the two simulator identifiers depend on it; for a real device the identifier alone
    // decides the name.
    double screenWidth;
    const char *modelName;
    // Taken from the identifier, not the name: "x86_64" has no known family even where its name is
    // "iPhone Simulator".
    unsigned family;
    bool gps; // the app treats the device as a GPS phone
};

class DeviceModelTest : public testing::TestWithParam<ModelCase>
{
protected:
    void SetUp() override
    {
        const double width = GetParam().screenWidth;
        // The width is captured by value, because the source is called later, after SetUp has
        // returned.
        DeviceHardware::setMainScreenWidthSource([width] { return width; });
        platform::Device::setModelIdentifier(QString::fromLatin1(GetParam().identifier));
    }
    void TearDown() override
    {
        // Both overrides are static and outlast the fixture, so they are cleared for the tests
        // that follow.
        DeviceHardware::setMainScreenWidthSource({});
        platform::Device::setModelIdentifier({});
    }
};

// Asks for all four answers with the same identifier and width, as name, family and GPS follow
// different rules and may disagree.
TEST_P(DeviceModelTest, NameAndFamilyOfTheDevice)
{
    EXPECT_EQ(DeviceHardware::modelIdentifier(), QString::fromLatin1(GetParam().identifier));
    EXPECT_EQ(DeviceHardware::modelName(), QString::fromUtf8(GetParam().modelName));
    EXPECT_EQ(DeviceHardware::deviceFamily(), GetParam().family);
    EXPECT_EQ(kovaAppDelegate::gpsEnabledDevice(), GetParam().gps) << "decided by the name, not the identifier";
}

// Several identifiers can share one name, as iPad4,5 and iPad4,6 do. One that is not in the table
// is returned unchanged, and matching minds the case: "iphone8,1" is neither found nor counted as
// a phone. A simulator is an iPad from a width of 768 on, so 767 is still an iPhone. GPS follows
// the name: the narrow simulator has it, the wide one does not, though both have the same
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Models, DeviceModelTest,
    testing::Values(
        ModelCase{"FirstPhone", "iPhone1,1", 320, "iPhone 1G", DeviceHardware::DeviceFamilyiPhone, true},
        ModelCase{"PhoneRevision", "iPhone3,2", 320, "iPhone 4 (GSM Rev A)", DeviceHardware::DeviceFamilyiPhone, true},
        ModelCase{"DesktopDefault", "iPhone8,1", 320, "iPhone 6s", DeviceHardware::DeviceFamilyiPhone, true},
        ModelCase{"LastPhone", "iPhone8,2", 320, "iPhone 6s Plus", DeviceHardware::DeviceFamilyiPhone, true},
        ModelCase{"MiniCellularA", "iPad4,5", 768, "iPad mini 2G (Cellular)", DeviceHardware::DeviceFamilyiPad, false},
        ModelCase{"MiniCellularB", "iPad4,6", 768, "iPad mini 2G (Cellular)", DeviceHardware::DeviceFamilyiPad, false},
        ModelCase{"MiniThirdCellular", "iPad4,9", 768, "iPad mini 3G (Cellular)", DeviceHardware::DeviceFamilyiPad,
                  false},
        ModelCase{"MiniFirstAfterAir", "iPad2,5", 768, "iPad mini 1G (Wi-Fi)", DeviceHardware::DeviceFamilyiPad, false},
        ModelCase{"Pro", "iPad6,8", 1024, "iPad Pro 1G (Cellular)", DeviceHardware::DeviceFamilyiPad, false},
        ModelCase{"Pod", "iPod7,1", 320, "iPod touch 6G", DeviceHardware::DeviceFamilyiPod, false},
        ModelCase{"TvTwoIdentifiers", "AppleTV3,2", 1920, "Apple TV 3G", DeviceHardware::DeviceFamilyAppleTV, false},
        ModelCase{"TvLast", "AppleTV5,3", 1920, "Apple TV 4G", DeviceHardware::DeviceFamilyAppleTV, false},
        // Newer than the table: the raw identifier, which still names a phone.
        ModelCase{"NewerPhoneUnchanged", "iPhone14,2", 390, "iPhone14,2", DeviceHardware::DeviceFamilyiPhone, true},
        ModelCase{"UnknownUnchanged", "Watch1,1", 320, "Watch1,1", DeviceHardware::DeviceFamilyUnknown, false},
        ModelCase{"NearMissIsNotListed", "iphone8,1", 320, "iphone8,1", DeviceHardware::DeviceFamilyUnknown, false},
        ModelCase{"SimulatorNarrow", "x86_64", 320, "iPhone Simulator", DeviceHardware::DeviceFamilyUnknown, true},
        ModelCase{"SimulatorJustNarrow", "x86_64", 767, "iPhone Simulator", DeviceHardware::DeviceFamilyUnknown, true},
        ModelCase{"SimulatorWide", "x86_64", 768, "iPad Simulator", DeviceHardware::DeviceFamilyUnknown, false},
        ModelCase{"Simulator32Bit", "i386", 375, "iPhone Simulator", DeviceHardware::DeviceFamilyUnknown, true},
        ModelCase{"Simulator32BitWide", "i386", 1024, "iPad Simulator", DeviceHardware::DeviceFamilyUnknown, false}),
    [](const testing::TestParamInfo<ModelCase> &info) { return std::string(info.param.name); });

// With no identifier set, the machine entry is the desktop default; an entry that is not known
// gives empty text and no failure.
TEST(DeviceHardware, SystemInformationEntries)
{
    EXPECT_EQ(DeviceHardware::getSysInfoByName("hw.machine"), platform::Device::kDesktopModelIdentifier);
    EXPECT_TRUE(DeviceHardware::getSysInfoByName("kern.unknown").isEmpty());
}

// --- Notification permission -----------------------------------------------

class PermissionManagerTest : public testing::Test
{
protected:
    // The center is one shared object, so records of an earlier test would otherwise count in this
    // one.
    void SetUp() override { center().resetRecords(); }
    static platform::LocalNotificationCenter &center() { return platform::LocalNotificationCenter::shared(); }
    // Registers the types without any category. A category found later therefore shows that the
    // code under test registered the settings again.
    static void allow(int types) { center().registerUserNotificationSettings({types, {}}); }
};

// Permission counts as granted only when all types are there; with two of them the request is made
// again, and it also brings the category with its action.
TEST_F(PermissionManagerTest, BadgeAndAlertAloneAreNotEnoughSoTheSettingsAreRegisteredAgain)
{
    allow(platform::kUserNotificationTypeBadge | platform::kUserNotificationTypeAlert);
    EXPECT_FALSE(PermissionManager::areAllNotificationPermissionsGranted());

    PermissionManager().getNotificationPermission();

    const platform::UserNotificationSettings settings = center().currentUserNotificationSettings();
    // The whole set of types is registered, not only the one that was missing.
    EXPECT_EQ(settings.types, 7);
    ASSERT_EQ(settings.categories.size(), 1);
    EXPECT_EQ(settings.categories.first().identifier, QStringLiteral("WatchNotificationCategoryWithViewAction"));
    // Checked with ASSERT because the next line takes the first action, which an empty list does
    // not have.
    ASSERT_EQ(settings.categories.first().actions.size(), 1);
    const platform::NotificationAction action = settings.categories.first().actions.first();
    EXPECT_EQ(action.identifier, QStringLiteral("view"));
    EXPECT_EQ(action.title, QStringLiteral("View"));
    EXPECT_TRUE(action.foreground);
    EXPECT_TRUE(PermissionManager::areAllNotificationPermissionsGranted());
}

// The counterpart of the test above: when nothing is missing, the settings already registered are
// left as they are.
TEST_F(PermissionManagerTest, AllTypesGrantedAsksForNothing)
{
    allow(PermissionManager::kAllNotificationTypes);
    PermissionManager().getNotificationPermission();
    EXPECT_TRUE(center().currentUserNotificationSettings().categories.isEmpty()) << "nothing registered again";
}

// --- The permissions the Settings tab changes -------------------------------

class CountingPresenter : public platform::LocalNotificationPresenter
{
public:
    // Keeps a pointer to the caller's counter and does not own it, so the counter must live as
    // long as notifications can still be presented.
    explicit CountingPresenter(int *count) : m_count(count) {}
    void present(const platform::LocalNotification &) override { ++*m_count; }

private:
    int *m_count;
};

// The two choices are separate values, so a case can turn one on and the other off.
struct KeptChoiceCase
{
    const char *name;
    bool locationOn;
    bool notificationsOn;
};

class PermissionSettingsTest : public testing::TestWithParam<KeptChoiceCase>
{
protected:
    // Clears both the saved choices and the platform's state. Left over from another case, either
    // could make a choice seem to hold when it was not made here.
    void SetUp() override
    {
        kova::test::resetAppData();
        resetPlatform();
        platform::LocalNotificationCenter::shared().resetRecords();
    }
    void TearDown() override
    {
        resetPlatform();
        // The presenter points to a counter inside the test body, which is gone by now, so it is
        // removed before another test schedules a notification.
        platform::LocalNotificationCenter::shared().setPresenter(nullptr);
        platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
    }
    // What a new launch starts from before it puts the choices back.
    static void resetPlatform()
    {
        platform::LocationAuthorization::reset();
        platform::NotificationAuthorization::shared().reset();
    }
};

// A choice made in the settings changes what the platform reports at once
// and is put back at the next launch; notifications turned off are no
// longer shown while the app is out of sight.
TEST_P(PermissionSettingsTest, AChoiceHoldsNowAndAfterTheNextLaunch)
{
    const KeptChoiceCase &c = GetParam();
    PermissionSettings::setLocationOn(c.locationOn);
    PermissionSettings::setNotificationsOn(c.notificationsOn);
    // Used twice, right after the choice and after the simulated launch, so both moments are held
    // to the same expectations; the trace text tells which one failed.
    const auto expectChoice = [&c](const char *when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(PermissionSettings::isLocationOn(), c.locationOn);
        // Turning location off gives denied, not notDetermined, which is what a platform without a
        // choice reports.
        EXPECT_EQ(platform::LocationAuthorization::status(), c.locationOn
                                                                 ? platform::LocationAuthorizationStatus::authorizedAlways
                                                                 : platform::LocationAuthorizationStatus::denied);
        EXPECT_EQ(PermissionSettings::areNotificationsOn(), c.notificationsOn);
        // Turning notifications on has to grant all types at once, as this check is false when
        // even one is missing.
        EXPECT_EQ(PermissionManager::areAllNotificationPermissionsGranted(), c.notificationsOn);
    };
    expectChoice("at once");

    int presented = 0;
    // The center takes over the presenter, while the counter stays here and can be read after the
    // call.
    platform::LocalNotificationCenter::shared().setPresenter(std::make_unique<CountingPresenter>(&presented));
    platform::Application::shared().setApplicationState(platform::ApplicationState::Background);
    // Presented within this call if at all, so the counter can be compared on the next line
    // without waiting.
    platform::LocalNotificationCenter::shared().scheduleLocalNotification({});
    EXPECT_EQ(presented, c.notificationsOn ? 1 : 0);

    // Only the platform forgets; the saved choices are kept, which is what makes this a new launch
    // and not a new installation.
    resetPlatform();
    PermissionSettings::restoreChoices();
    expectChoice("after the next launch");
}

// "LocationOnly" would fail if one choice were stored over the other. The cases with notifications
// off are the ones that prove they are restored, since without a choice notifications are on
// anyway.
INSTANTIATE_TEST_SUITE_P(Settings, PermissionSettingsTest,
                         ::testing::Values(KeptChoiceCase{"BothOn", true, true}, KeptChoiceCase{"BothOff", false, false},
                                           KeptChoiceCase{"LocationOnly", true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Restoring must tell "nothing chosen" from "turned off": location stays notDetermined, so the
// user can still be asked, and notifications stay on.
TEST(PermissionSettings, NothingChosenLeavesThePlatformsOwnAnswers)
{
    kova::test::resetAppData();
    platform::LocationAuthorization::reset();
    platform::NotificationAuthorization::shared().reset();
    PermissionSettings::restoreChoices();
    EXPECT_EQ(platform::LocationAuthorization::status(), platform::LocationAuthorizationStatus::notDetermined);
    EXPECT_TRUE(PermissionSettings::areNotificationsOn());
}

// --- Background task with a time limit -------------------------------------

class TimedBackgroundTaskTest : public testing::Test
{
protected:
    // Tasks and their count of ended ones are shared, so they start from zero here and none is
    // left open for the next test.
    void SetUp() override { tasks().reset(); }
    void TearDown() override { tasks().reset(); }
    static platform::BackgroundTasks &tasks() { return platform::BackgroundTasks::shared(); }

    // Replaces the running clock for the life of the fixture, so a timer fires when a test
    // advances the time past it.
    platform::ScopedManualClock clock;
};

// Tests both sides of the limit of 3 seconds: open at 2.9, ended at 3.0, and ended exactly once.
TEST_F(TimedBackgroundTaskTest, EndsWhenItsTimeIsUp)
{
    const auto task = ApplicationGlobal::beginBackgroundTaskWithTimeInterval(3, QStringLiteral("watch request"));
    ASSERT_NE(task, platform::kInvalidBackgroundTask);
    clock.clock.advance(2.9);
    EXPECT_TRUE(tasks().isOpen(task));
    clock.clock.advance(0.1);
    EXPECT_FALSE(tasks().isOpen(task));
    EXPECT_EQ(tasks().endedCount(), 1);
}

// A task can end in two ways, by expiry or by its timer, and whichever comes second must find
// nothing left to do.
TEST_F(TimedBackgroundTaskTest, ExpiryFirstLeavesNothingForTheTimedEnd)
{
    const auto first = ApplicationGlobal::beginBackgroundTaskWithTimeInterval(3, QString());
    // Happens at time 0, three seconds before the first task's own timer is due.
    tasks().expireAll();
    EXPECT_FALSE(tasks().isOpen(first));
    EXPECT_EQ(tasks().endedCount(), 1);

    // A task begun later is not ended by the first one's timer.
    const auto second = ApplicationGlobal::beginBackgroundTaskWithTimeInterval(10, QString());
    // Brings the time to 3, when the first task's timer would be due. The second task stays open
    // and the count stays 1, so the expired task is not ended twice.
    clock.clock.advance(3);
    EXPECT_TRUE(tasks().isOpen(second));
    EXPECT_EQ(tasks().endedCount(), 1);
    // The time is now 3 + 7 = 10, the second task's own limit, and the count goes from 1 to 2.
    clock.clock.advance(7);
    EXPECT_FALSE(tasks().isOpen(second));
    EXPECT_EQ(tasks().endedCount(), 2);
}

// --- Debug trace file ------------------------------------------------------

TEST(WriteFile, ResetEmptiesTheProtectedFileAndWriteChangesNothing)
{
    kova::test::resetAppData();
    const QString path = WriteFile::path();
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Documents/testfile.text")));
    {
        // The inner block closes the file at its end, so the text is on disk before its size is
        // read.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("trace from an older build");
    }
    // Opens the file to other users on purpose, so that there is a permission for putfile() to
    // take away.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);

    WriteFile::writefile(QStringLiteral("ignored"));
    // The text written above is 25 bytes long; the same size after writefile() shows that nothing
    // was added or cut.
    EXPECT_EQ(QFileInfo(path).size(), 25);
    WriteFile::putfile();
    // Masks the two read bits and expects neither, whatever the owner's permissions are.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());

    EXPECT_TRUE(WriteFile::resetfile());
    EXPECT_TRUE(QFileInfo::exists(path));
    // The file is emptied and not deleted: it still exists, with size 0, and stays closed to group
    // and others.
    EXPECT_EQ(QFileInfo(path).size(), 0);
    EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

// Covers the two states in which there is no file to empty: none there, which is put right, and a
// folder in its place, which is reported as false.
TEST(WriteFile, ResetCreatesAMissingFileAndReportsAFailedWrite)
{
    kova::test::resetAppData();
    const QString path = WriteFile::path();
    QFile::remove(path);
    EXPECT_TRUE(WriteFile::resetfile());
    EXPECT_TRUE(QFileInfo::exists(path));

    // A folder where the file should be cannot be written over.
    QFile::remove(path);
    // The path must be free at this point, as a folder cannot be made where a file of that name
    // exists.
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_FALSE(WriteFile::resetfile());
    // Removes the folder again, since it would keep a later test from opening the trace file at
    // this path.
    QDir(path).removeRecursively();
}

} // namespace

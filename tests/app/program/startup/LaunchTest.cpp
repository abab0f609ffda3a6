/*
 * Launches the app delegate against a recorded web service and checks what the launch leaves
 * behind: window, tabs, requests, service hooks, preferences and the workout store. Tests prepare
 * the preferences, archive or store files first, since the launch reads them, and then either call
 * the launch entry directly or use the fixture's helpers. Several launch a second time to show
 * which steps happen once and which repeat. Held answers separate what the launch starts from what
 * it needs a reply for.
 */
#include "tests/app/program/startup/StartupTestSupport.h"

#include "app/screenkit/global/GlobalAlertPresenter.h"
#include "app/services/AppContext.h"
#include "app/services/Global.h"
#include "app/services/coaching/PostWorkoutSeams.h"
#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/network/AlertPresenter.h"
#include "app/services/plan/AppData.h"
#include "app/services/sync/WorkoutNetworkUploader.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/history/DataConvertHelper.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/program/startup/LegacyArchiveLoad.h"
#include "app/program/startup/OldDataMigration.h"
#include "platform/foundation/Bundle.h"
#include "tests/app/services/history/LegacyArchiveWriter.h"

namespace kova::test {
namespace {

// The request paths are compared with what the service recorded; the badges path is also used to
// prove that a request was not made.
const QString kUpgradePath = QStringLiteral("/rest/common/findVersionUpgrade");
const QString kLastWorkoutPath = QStringLiteral("/rest/fitness/saveWorkoutUpdate");
const QString kBadgesPath = QStringLiteral("/rest/fitness/getUserBadges");

// A legacy archive holding one completed run of plan day 0 ("Mar 5, 2014").
QByteArray archiveWithOneRun()
{
    // The run's message is the text the tests look for in the store after the migration.
    return archiveBytes(legacyUserData(5, {QVariantList{legacyLog(6, 2, 0, 200, "archived run").asValue()}}));
}

// The messages are sorted so that a comparison does not depend on the order in which the store
// returns its logs.
QStringList messagesOf(const QList<std::shared_ptr<WorkoutLogRecord>> &logs)
{
    QStringList messages;
    for (const auto &log : logs)
        messages << log->message();
    messages.sort();
    return messages;
}

TEST_F(LaunchTest, WithEveryAnswerHeldTheWorkoutTabShowsAndTheLaunchRequestsAreStarted)
{
    restoreSignedIn();
    // Must be set before the launch, or early requests could be answered and hide a launch that
    // waits for a reply.
    holdAnswers = true;
    ASSERT_TRUE(app.didFinishLaunchingWithOptions());
    // The launch returned without any answer, and nothing it made waits on one.
    ASSERT_TRUE(app.window());
    EXPECT_TRUE(app.window()->isVisible());
    EXPECT_EQ(platform::ui::Window::keyWindow(), app.window());
    EXPECT_EQ(app.tabBarController(), tabs());
    EXPECT_EQ(tabs()->selectedIndex(), int(TabRoots::WorkoutTab));
    ASSERT_TRUE(workoutTab());
    EXPECT_FALSE(app.audCtrl()) << "made only after the first frame";

    // Up to here the events have not been run by the test, which is why the audio controller was
    // still absent above.
    ASSERT_TRUE(waitUntil([this] { return app.firstFrameShown(); }));
    EXPECT_EQ(workoutTab()->appearanceState(), platform::ui::AppearanceState::Appeared);
    // The audio controller is there once the first frame is, configured.
    const auto audio = app.audCtrl();
    ASSERT_TRUE(audio);
    EXPECT_TRUE(audio->enableSfxDucking());
    EXPECT_TRUE(audio->enableSingleSfxPlayback());

    EXPECT_EQ(tabs()->viewControllers().at(TabRoots::EventsTab)->title(),
              app.appData()->valueForKey(QStringLiteral("event_tab_title")));
    EXPECT_FALSE(tabs()->viewControllers().at(TabRoots::EventsTab)->title().isEmpty());
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(QStringLiteral("gad_rdp")));
    EXPECT_TRUE(kovaAppDelegate::gpsEnabledDevice());
    EXPECT_TRUE(watch->isActivated());
    EXPECT_TRUE(app.isOnline());

    // This waits for the request to be recorded, not for its answer, so it works while answers are
    // held.
    ASSERT_TRUE(waitForPost(kUpgradePath));
    const QVariantMap upgrade = bodyOf(posts(kUpgradePath).first());
    EXPECT_EQ(upgrade.value("platform"), QVariant("IOS"));
    EXPECT_TRUE(upgrade.contains("appVersion"));
    ASSERT_TRUE(waitForPost(kLastWorkoutPath));
    const QVariantMap lastWorkout = bodyOf(posts(kLastWorkoutPath).first());
    EXPECT_EQ(lastWorkout.value("deviceOS"), QVariant("IOS"));
    EXPECT_EQ(lastWorkout.value("apiVersion").toInt(), 3);
    EXPECT_EQ(lastWorkout.value("lastUpdateTime"), QVariant("0")) << "no completed workout";
    EXPECT_TRUE(lastWorkout.contains("deviceToken"));
    // The first activation follows the launch: the user record and a sync pass.
    EXPECT_TRUE(waitForPost(QStringLiteral("/fitness/getLoggedInUser")));
    EXPECT_TRUE(waitForPost(QStringLiteral("/fitness/getEnduranceWorkoutsForUsers")));
    EXPECT_TRUE(app.window()->isVisible());
    // The badges are the user's: they are synchronised once the user record
    // the restored sign-in lacked has come.
    EXPECT_TRUE(posts(kBadgesPath).isEmpty());
    holdAnswers = false;
    // Lets the held replies through, among them the user record that the badge request depends on.
    apiService.releaseHeld();
    EXPECT_TRUE(waitForPost(kBadgesPath)) << "signed in: badges synchronised";
}

// The window cannot be made smaller than the phone layout it shows.
TEST_F(LaunchTest, TheWindowKeepsThePhoneLayoutAsItsSmallestSize)
{
    ASSERT_TRUE(app.didFinishLaunchingWithOptions());
    ASSERT_TRUE(app.window());
    // Both sides are below the minimum, so 200 x 300 has to come out as 320 x 568.
    app.window()->resize(200, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(app.window()->minimumSize(), QSize(320, 568));
    EXPECT_EQ(app.window()->size(), QSize(320, 568));
}

TEST_F(LaunchTest, SignedOutLaunchAsksForNoBadges)
{
    launch();
    ASSERT_TRUE(waitForPost(kLastWorkoutPath));
    ASSERT_TRUE(waitForPost(kUpgradePath));
    // The two requests above go out even when signed out. Waiting for them and then emptying the
    // queue gives a wrong badge or sync request time to appear before its absence is checked.
    drainEvents();
    EXPECT_TRUE(posts(kBadgesPath).isEmpty());
    EXPECT_TRUE(posts(QStringLiteral("/fitness/getEnduranceWorkoutsForUsers")).isEmpty());
}

// The launch plugs into the services what only the layers above them give:
// the web API's upload of a finished run, the signed-in account of new logs,
// the trainer's textures, the app's alerts, the screen kit's presentation
// and key window, and the delegate itself.
TEST_F(LaunchTest, TheLaunchWiresTheServices)
{
    // Every hook is emptied first, because they are global and an earlier launch in the same
    // process may have filled them. What is found after the launch can then only come from this
    // launch.
    WorkoutLogUploader::setDefaultFactory({});
    WorkoutLogAccounts::setSignedInAccountSource({});
    Global::setSignedInUserSource({});
    AppContext::setTrainerTextureSource({});
    AppContext::setPresentingRootSource({});
    Global::setScreenPresenter({});
    AlertPresenter::setDefault(nullptr);
    Global::setAppDelegate(nullptr);
    WorkoutLogUploader::setCurrent(nullptr);
    restoreSignedIn();
    // These checks prove that the emptying worked; without them the checks after the launch could
    // pass on leftovers.
    ASSERT_EQ(dynamic_cast<WorkoutNetworkUploader *>(&WorkoutLogUploader::current()), nullptr);
    ASSERT_TRUE(WorkoutLogAccounts::signedInAccount().isEmpty());
    ASSERT_EQ(dynamic_cast<GlobalAlertPresenter *>(AlertPresenter::current().get()), nullptr);

    launch();

    WorkoutLogUploader::setCurrent(nullptr);   // the default, made anew
    EXPECT_NE(dynamic_cast<WorkoutNetworkUploader *>(&WorkoutLogUploader::current()), nullptr);
    EXPECT_EQ(WorkoutLogAccounts::signedInAccount(), manager.accountName());
    EXPECT_FALSE(manager.accountName().isEmpty());
    // The trainer's texture name reaches the delegate through the source that was emptied above.
    EXPECT_FALSE(app.getTexNameByTrainerTexType(0).isEmpty());
    EXPECT_EQ(Global::appDelegate(), &app);
    EXPECT_NE(dynamic_cast<GlobalAlertPresenter *>(AlertPresenter::current().get()), nullptr);

    // Without the tab bar controller the launch set, screens are presented
    // over the key window's root.
    platform::ui::ViewController *tabs = app.tabBarController();
    ASSERT_NE(tabs, nullptr);
    // With the delegate's own controller gone, the context has to find the same controller through
    // the presenting root.
    app.setTabBarController({});
    EXPECT_EQ(AppContext::shared().tabBarController(), tabs);
    // A community badge's congratulation comes up over the screen that asked
    // (the top one: the first launch's welcome may be up).
    platform::ui::ViewController *asking = tabs;
    // Follows the chain of presented screens to its end, since the new screen has to be presented
    // from the topmost one.
    while (asking->presentedViewController())
        asking = asking->presentedViewController();
    const auto congratulation = std::make_shared<platform::ui::ViewController>();
    // Stands in a known controller for the congratulation, so the check can compare pointers
    // instead of inspecting a real screen.
    Global::setCommunityBadgeCongratulation(
        [congratulation](int, const std::shared_ptr<MobileUser> &) { return congratulation; });
    Global::popUpCommunityBadgeForCheerCount(10, asking);
    drainEvents();
    EXPECT_EQ(asking->presentedViewController(), congratulation.get());
    // The hook is global and its lambda shares ownership of the controller, so it is cleared
    // before the test ends.
    Global::setCommunityBadgeCongratulation(nullptr);
    asking->dismissViewControllerAnimated(false);
    drainEvents();
}

// The rate prompt is offered again for every new version, and only then.
TEST_F(LaunchTest, ANewBundleVersionIsStoredAndResetsTheRatedFlag)
{
    auto &defaults = platform::UserDefaults::standard();
    // The flag is set before the launch, so finding it false afterwards shows that the launch
    // reset it.
    UserDefaultsExtension::saveIsRatedApp(true);
    launch();
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("appVersion")), platform::Bundle::main().version());
    EXPECT_FALSE(UserDefaultsExtension::isRatedApp()) << "first launch";

    UserDefaultsExtension::saveIsRatedApp(true);
    // The stored version now equals the bundle's, so the flag set just before has to survive.
    relaunch();
    EXPECT_TRUE(UserDefaultsExtension::isRatedApp()) << "same version";

    // Only the stored version is changed, which makes the next launch look like the first one
    // after an update.
    defaults.setObject(QStringLiteral("0.0.1-old"), QStringLiteral("appVersion"));
    relaunch();
    EXPECT_FALSE(UserDefaultsExtension::isRatedApp()) << "another version";
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("appVersion")), platform::Bundle::main().version());
}

TEST_F(LaunchTest, TheArchiveIsLoadedAndMigratedOnceAndTheLastRunReported)
{
    // The archive has to be on disk before the launch, which loads it and imports its runs into
    // the store.
    writeAll(UserData::archiveFilePath(), archiveWithOneRun());
    launch();
    ASSERT_TRUE(app.userData());
    EXPECT_TRUE(app.userData()->readFromArchive());
    EXPECT_EQ(messagesOf(WorkoutLogDBManager::sharedManager()->getAllWorkoutLogs()), QStringList{"archived run"});
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(DataConvertHelper::kIsConvertedFromFileKey));
    // The marker file records the migration outside the preferences, so it remains when the
    // preferences are lost.
    EXPECT_TRUE(QFileInfo::exists(OldDataMigration::markerPath()));

    ASSERT_TRUE(waitForPost(kLastWorkoutPath));
    // The time travels as text holding whole seconds since 1970. Reading it in UTC keeps the day
    // from shifting with the machine's time zone.
    const qint64 reported = bodyOf(posts(kLastWorkoutPath).first()).value("lastUpdateTime").toString().toLongLong();
    EXPECT_EQ(QDateTime::fromSecsSinceEpoch(reported, Qt::UTC).date(), QDate(2014, 3, 5));
}

// The migration empties the store before importing: with the preferences
// lost it must not run again over the runs recorded since.
TEST_F(LaunchTest, PreferencesLostAfterTheMigrationDoNotMigrateAgain)
{
    writeAll(UserData::archiveFilePath(), archiveWithOneRun());
    launch();
    // This run exists only in the store and not in the archive, so a repeated import could not
    // bring it back.
    auto later = WorkoutLogDBManager::sharedManager()->newAndSaveWorkoutLogByIndex(1);
    later->setMessage(QStringLiteral("run after the migration"));
    later->setWorkoutStatus(2);
    WorkoutLogDBManager::sharedManager()->saveWorkoutLog(later);
    // The test lets go of its record so that it holds nothing from the store across the relaunch.
    later.reset();

    // Removes only the preference; the archive and the migration's marker file stay on disk.
    platform::UserDefaults::standard().removeObjectForKey(DataConvertHelper::kIsConvertedFromFileKey);
    relaunch();
    // Both messages have to be there once: a second migration would lose the later run, and an
    // import without emptying would double the archived one.
    EXPECT_EQ(messagesOf(WorkoutLogDBManager::sharedManager()->getAllWorkoutLogs()),
              (QStringList{"archived run", "run after the migration"}));
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(DataConvertHelper::kIsConvertedFromFileKey));
}

TEST_F(LaunchTest, ADamagedArchiveIsSetAsideAndNeverOverwritten)
{
    const QByteArray damaged("bplist00 not an archive at all");
    writeAll(UserData::archiveFilePath(), damaged);
    // The path is worked out from the archive's own path, so the test looks exactly where the
    // loader puts the file.
    const QString aside = LegacyArchiveLoad::asidePath(UserData::archiveFilePath());
    launch();
    ASSERT_TRUE(app.userData());
    EXPECT_FALSE(app.userData()->readFromArchive()) << "a new UserData";
    EXPECT_TRUE(WorkoutLogDBManager::sharedManager()->getAllWorkoutLogs().isEmpty()) << "nothing migrated";
    EXPECT_EQ(readAll(aside), damaged);

    // Saving writes a fresh archive at the usual path, which is the moment the damaged bytes would
    // be lost had they not been moved aside.
    app.saveUserData();
    EXPECT_EQ(readAll(aside), damaged) << "the save wrote beside it";
    // The file at the usual path has to be a readable archive again, so that the next launch can
    // load it.
    EXPECT_TRUE(UserData::fromArchivedData(readAll(UserData::archiveFilePath())));
}

TEST_F(LaunchTest, AStoreThatCannotOpenIsReportedAndLeftAsItIs)
{
    // Plain text in place of the store makes opening it fail, while a valid archive waits to be
    // migrated.
    const QByteArray notAStore = QByteArray("this is not a log database\n").repeated(200);
    writeAll(storeFile(), notAStore);
    writeAll(UserData::archiveFilePath(), archiveWithOneRun());
    launch();

    const auto alerts = alertsTitled(kovaAppDelegate::kStoreAlertTitle);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.first()->message(), kovaAppDelegate::kStoreAlertMessage);
    // Compared byte for byte, because the file may still hold the user's runs and must not be
    // replaced by an empty store.
    EXPECT_EQ(readAll(storeFile()), notAStore) << "nothing deleted or made anew";
    // If the flag were set here, the archived run would count as converted although no store had
    // received it.
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(DataConvertHelper::kIsConvertedFromFileKey))
        << "the migration waits for a store";
    // The app goes on: the window is up with the Workout tab behind the alert.
    EXPECT_TRUE(app.window()->isVisible());
    EXPECT_EQ(tabs()->selectedIndex(), int(TabRoots::WorkoutTab));
    EXPECT_TRUE(app.audCtrl());

    shoot(*app.window(), QStringLiteral("launch-window-under-store-alert.png"));
    const QImage alert = shoot(*alerts.first(), QStringLiteral("store-alert.png"));
    EXPECT_GT(alert.width(), 100);
    for (const QLabel *label : alerts.first()->findChildren<QLabel *>()) {
        // Only wrapped labels are measured: the height their text needs at the current width must
        // fit the height they have, or the last lines would be cut off.
        if (label->isVisible() && label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height()) << qPrintable(label->text());
        }
    }
}

} // namespace
} // namespace kova::test

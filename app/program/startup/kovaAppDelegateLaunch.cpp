// The application delegate's launch: the start-up steps in their order.

#include "app/program/startup/kovaAppDelegate.h"

#include "app/base/AppSettings.h"
#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/account/LoginManager.h"
#include "app/services/account/SignInKeychain.h"
#include "app/services/account/SignOnStartup.h"
#include "app/services/device/PermissionSettings.h"
#include "app/services/plan/AppData.h"
#include "app/services/coaching/WatchConnectivityManager.h"
#include "app/services/plan/WorkoutData.h"
#include "app/program/startup/ServicesStartupWiring.h"
#include "app/program/startup/WorkoutStartupWiring.h"
#include "app/services/events/EventsStartupWiring.h"
#include "app/services/history/UserData.h"
#include "app/services/badges/BadgeManager.h"
#include "app/services/sync/SyncWorkoutHelper.h"
#include "app/services/network/AppNetworkSetup.h"
#include "app/services/network/AppUpgradeManager.h"
#include "app/services/network/NotificationManagerNetworkHelper.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/program/startup/AppShell.h"
#include "app/screenkit/shell/TabRoots.h"
#include "app/program/startup/BlurCover.h"
#include "app/program/startup/FirstFrame.h"
#include "app/program/startup/LastWorkoutDate.h"
#include "app/program/startup/LegacyArchiveLoad.h"
#include "app/program/startup/OldDataMigration.h"
#include "app/program/startup/UncaughtExceptionLog.h"
#include "platform/app/Application.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/Random.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Logging.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/network/Reachability.h"

namespace {

const QString kAppVersionKey = QStringLiteral("appVersion");
const QString kPersonalisedAdsRestrictedKey = QStringLiteral("gad_rdp");
const QString kEventTabTitleKey = QStringLiteral("event_tab_title");

} // namespace

bool kovaAppDelegate::didFinishLaunchingWithOptions(const QVariantMap &options)
{
    // The push a launch came from is read from the push service itself.
    Q_UNUSED(options)
    m_tornDown = false;
    // Before anything asks for the sign-in manager, which takes its sync
    // when it is made.
    installServiceWiring();
    installUncaughtExceptionHandler();
    setupNetworkSetting();
    // No social network SDK in this build: there is no event logging or
    // advertiser tracking to switch off.
    setupSignOn();
    // The desktop window has no status bar to style.
    seedRandomGenerator();
    loadAppData();
    // The location and notification permissions the user chose in the
    // app's Settings (the desktop's stand-in for the system settings).
    PermissionSettings::restoreChoices();
    // Tables have no section-header top space to take away on the desktop.
    installFeatureWiring();
    // The window and the tab bar controller with the five tabs. The shell
    // re-colours the bars on every "NOTIFICATION_TRAINER_TYPE_CHANGED".
    m_blurCover.reset(); // it would go with an earlier window
    m_shell = std::make_unique<AppShell>();
    changeNavTabBarColor();
    selectWorkoutTab();
    loadUserData();
    migrateOldData();
    // The audio controller is made right after the window's first frame
    // (showWindow): Qt Multimedia needs the main thread's event loop, and
    // making it must not hold the first frame back.
    titleEventsTab();
    showWindow();
    reportLogStoreFailure();
    // No crash-reporting SDK in this build.
    createReachability();
    markPersonalisedAdsRestricted();
    // A push the app was launched from is counted before it comes to the front.
    handleLaunchRemoteNotification();
    checkBundleVersion();
    checkUpgradeMessages();
    updateLastWorkoutTimestamp();
    // Notification permission for badge, sound and alert.
    requestNotificationPermission();
    // No social network SDK: no launch hook to call.
    createSyncWorkoutHelper();
    activateWatchSession();
    observeLifeCycle();
    // The steps that ask who is signed in wait for the sign-on core to have
    // read the keychain, which it does off the main thread: the badge sync,
    // and the app's first coming to the front (once the launch is done).
    SignInKeychain::afterRestore([this] {
        if (!m_shell)
            return;
        syncBadgesIfSignedIn();
        applicationDidBecomeActive();
    });
    return true;
}

void kovaAppDelegate::installServiceWiring()
{
    ServicesStartupWiring::install(*this);
}

void kovaAppDelegate::installUncaughtExceptionHandler()
{
    UncaughtExceptionLog::installTerminateHandler();
}

void kovaAppDelegate::setupNetworkSetting()
{
    AppNetworkSetup::setupNetworkSetting();
}

void kovaAppDelegate::setupSignOn()
{
    // Environment 10 with the settings' client id and redirect URI; the
    // sign-in manager is the web API's authorization provider.
    SignOnStartup::setUp();
    LoginManager::sharedInstance();
}

void kovaAppDelegate::seedRandomGenerator()
{
    platform::Random::seedShared(std::uint32_t(qint64(platform::Clock::current().now())));
}

void kovaAppDelegate::loadAppData()
{
    appData();
}

void kovaAppDelegate::installFeatureWiring()
{
    WorkoutStartupWiring::install();
    EventsStartupWiring::install();
}

void kovaAppDelegate::changeNavTabBarColor()
{
    if (m_shell)
        m_shell->changeNavTabBarColor();
}

void kovaAppDelegate::selectWorkoutTab()
{
    m_shell->tabBarController()->setSelectedIndex(TabRoots::WorkoutTab);
    setTabBarController(m_shell->tabBarController());
}

void kovaAppDelegate::loadUserData()
{
    if (!AppContext::shared().loadedUserData()) {
        UserData::setWorkoutLogCount(appData()->workoutData()->getWorkoutItemCount());
        setUserData(LegacyArchiveLoad::load(UserData::archiveFilePath()));
    }
    platform::Application::shared().setIdleTimerDisabled(UserDefaultsExtension::isDisableScreenLock());
}

void kovaAppDelegate::migrateOldData()
{
    OldDataMigration::runOnce(*AppContext::shared().loadedUserData(), UserData::archiveFilePath());
}

void kovaAppDelegate::titleEventsTab()
{
    const auto tabs = m_shell->tabBarController()->viewControllers();
    if (tabs.size() > TabRoots::EventsTab)
        tabs.at(TabRoots::EventsTab)->setTitle(appData()->valueForKey(kEventTabTitleKey));
}

void kovaAppDelegate::showWindow()
{
    platform::ui::Window &window = m_shell->window();
    window.setWindowTitle(QStringLiteral("kova"));
    // The screens are laid out for the phone: a smaller window would crowd
    // them (the tab bar's labels would run into each other).
    window.setMinimumSize(platform::ui::Window::designSize());
    FirstFrame::after(&window, [this] {
        m_firstFrameShown = true;
        initAudio();
    });
    window.makeKeyAndVisible();
}

void kovaAppDelegate::reportLogStoreFailure()
{
    // The history stays as it is on disk: nothing is deleted or made anew,
    // and the app goes on without it.
    if (const auto error = OldDataMigration::logStoreError()) {
        qCCritical(lcPlatform).noquote() << QStringLiteral("log store not open: %1").arg(error->description);
        GlobalAlerts::alertWithTitle(kStoreAlertTitle, kStoreAlertMessage);
    }
}

void kovaAppDelegate::createReachability()
{
    m_reachability = std::make_unique<platform::Reachability>(AppSettings::stringValue(AppSettings::kReachabilityHost));
}

void kovaAppDelegate::markPersonalisedAdsRestricted()
{
    // Every write of the preferences goes to disk at once: a launch that
    // finds YES already stored leaves the file alone.
    auto &defaults = platform::UserDefaults::standard();
    if (!defaults.boolForKey(kPersonalisedAdsRestrictedKey))
        defaults.setBool(true, kPersonalisedAdsRestrictedKey);
}

void kovaAppDelegate::checkBundleVersion()
{
    // A new version offers the rate prompt again.
    auto &defaults = platform::UserDefaults::standard();
    const QString version = platform::Bundle::main().version();
    if (defaults.stringForKey(kAppVersionKey) == version && defaults.objectForKey(kAppVersionKey).isValid())
        return;
    defaults.setObject(version, kAppVersionKey);
    UserDefaultsExtension::saveIsRatedApp(false);
}

void kovaAppDelegate::checkUpgradeMessages()
{
    AppUpgradeManager::create()->checkAppUpgradeVersion();
}

void kovaAppDelegate::updateLastWorkoutTimestamp()
{
    if (const auto date = LastWorkoutDate::toReport())
        NotificationManagerNetworkHelper().updateLastCompleteWorkoutDate(*date);
}

void kovaAppDelegate::createSyncWorkoutHelper()
{
    if (!m_syncWorkoutHelper)
        m_syncWorkoutHelper = std::make_shared<SyncWorkoutHelper>();
    m_syncWorkoutHelper->setAppData(appData());
    m_syncWorkoutHelper->setUserData(AppContext::shared().loadedUserData());
}

void kovaAppDelegate::syncBadgesIfSignedIn()
{
    auto &login = LoginManager::sharedInstance();
    if (!login.isLoggedIn())
        return;
    const auto sync = [] {
        BadgeManager::sharedInstance().syncBadgesWithServerComplete(
            [] {
                qCInfo(lcPlatform).noquote() << QStringLiteral("DidFinishLaunch: Sync badges with server sucessfully");
            },
            [](const platform::Error &error) {
                qCInfo(lcPlatform).noquote()
                    << QStringLiteral("DidFinishLaunch: Sync badges with server failed: %1").arg(error.description);
            });
    };
    // Badges are kept per user: a launch that restored the sign-in knows the
    // token but not yet the user record, so the sync follows its arrival.
    if (login.loggedInUser()) {
        sync();
        return;
    }
    login.getLoggedInUser([sync](const std::optional<platform::Error> &error) {
        if (!error && LoginManager::sharedInstance().loggedInUser())
            sync();
    });
}

void kovaAppDelegate::activateWatchSession()
{
    WatchConnectivityManager::sharedInstance().activeSession();
}

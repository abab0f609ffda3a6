#pragma once

#include "app/services/AppContext.h"
#include "app/services/coaching/AudioController.h"
#include "app/screenkit/links/CommunityBadgeCounters.h"
#include "app/features/onboarding/OnboardNavigationController.h"

#include <QMetaObject>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <memory>

#include <QByteArray>
#include <QVariantMap>
#include <functional>

namespace platform {
struct Error;
struct UserNotificationSettings;
enum class BackgroundFetchResult;
}

class AppData;
class AppShell;
class BlurCover;
class SyncWorkoutHelper;
class UserData;

namespace platform {
class Reachability;
struct LocalNotification;
}

namespace platform::ui {
class ViewController;
class Window;
}

// The application delegate: the launch and the life cycle, pushes and the
// icon badge. What it loads and creates at launch (the plan and app texts,
// the audio controller) and what it knows of the device it keeps in
// AppContext, where the layers below the program read them; its accessors
// hand out the same objects. Main thread only.
class kovaAppDelegate : public OnboardNavigationControllerDelegate
{
public:
    static kovaAppDelegate &shared();

    // The plan and app texts, loaded from the app package on first use.
    std::shared_ptr<AppData> appData();
    // Replaces them (tests, or a launch that loaded them already); nullptr
    // loads them again on the next use.
    void setAppData(std::shared_ptr<AppData> appData);

    // The legacy user data (route counter, last sync date): read from
    // "userData.dat" in the documents folder on first use, or new when there
    // is no readable file; present for the whole run.
    std::shared_ptr<UserData> userData();
    // Replaces it (a launch that read it already, tests); nullptr reads the
    // file again on the next use.
    void setUserData(std::shared_ptr<UserData> userData);
    // Writes userData() to `path` (default: "userData.dat" in the documents
    // folder) in one atomic replace, owner-only. Failures are not reported:
    // the previous file stays whole.
    void saveUserData(const QString &path = QString());
    // The two-way workout sync the app runs when it comes to the front while
    // signed in; made on first use.
    std::shared_ptr<SyncWorkoutHelper> syncWorkoutHelper();

    // The audio controller; nullptr until the app has created one, and
    // callers then skip what they would have asked of it.
    std::shared_ptr<AudioController> audCtrl() const { return AppContext::shared().audCtrl(); }
    void setAudCtrl(std::shared_ptr<AudioController> controller) { AppContext::shared().setAudCtrl(std::move(controller)); }
    // Creates the audio controller once (nothing when there is one): clips
    // ducked and one at a time, the trainer volume, the shuffle preference,
    // the current trainer's clips and the trainers' intro clips registered.
    // The launch runs it on the main thread right after the first frame.
    void initAudio();
    // The current trainer's texture name of `texType`; empty without one.
    QString getTexNameByTrainerTexType(int texType) const;

    // Whether the device is a phone with GPS: its marketing name
    // (DeviceHardware::modelName) contains "iPhone".
    static bool gpsEnabledDevice();

    // The controller the app's screens are presented over: the one set
    // here, else, once the services' wiring is installed, the key window's
    // root (the tab bar controller).
    platform::ui::ViewController *tabBarController() const;
    void setTabBarController(std::weak_ptr<platform::ui::ViewController> controller);

    // The first-launch welcome flow: the welcome screen at the root of an
    // onboarding navigation controller that reports its end here, presented
    // over the tab bar controller; logs its event and marks the app as
    // launched. Nothing happens without a tab bar controller.
    void presentWelcomeScreen();
    // The app came to the front: pending notifications go and the
    // background workout audio stops; signed in, the user record is
    // refreshed and a workout sync pass starts; otherwise, on the first
    // launch, the welcome flow comes up (once).
    void applicationDidBecomeActive();
    // The welcome flow has been offered: it is not shown again.
    void markAppisAlreadyLaunched();
    // The onboarding has gone: the weight question comes up over the tab bar
    // controller, as soon as the dismissal has finished.
    void onbardNavigationControllerDismissed() override;

    // --- Push notifications, icon badge and watch requests ---
    // (app/program/startup/kovaAppDelegateNotifications.cpp)

    // The unread-push counters in the preferences: pushes about likes and
    // comments, and every other counted push.
    static inline const QString kNewsItemAlertKey = CommunityBadgeCounters::kNewsItemAlertKey;
    static inline const QString kBuddyMessageArrayKey = CommunityBadgeCounters::kBuddyMessageArrayKey;

    // The push token as lower-case hexadecimal, two characters a byte in
    // byte order; empty until the push service has handed one over. Never
    // written to any log.
    QString devToken() const;

    // Launch: a push the app was launched from is counted before the app
    // comes to the front.
    void handleLaunchRemoteNotification();
    // Launch: asks for permission for badges, sounds and alerts and, when
    // given, registers with the push service. Below system version 10 the
    // older settings registration runs (its answer may show the
    // denied-permission alert); from 10 on a refusal ends it quietly. The
    // answer may come on another thread and is handled on the main thread.
    void requestNotificationPermission();

    // The system's answers and deliveries.
    void didRegisterUserNotificationSettings(const platform::UserNotificationSettings &settings);
    void didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken);
    // Nothing happens: the app goes on without pushes.
    void didFailToRegisterForRemoteNotificationsWithError(const platform::Error &error);
    void didReceiveRemoteNotification(const QVariantMap &userInfo,
                                      const std::function<void(platform::BackgroundFetchResult)> &completionHandler);
    // The older watch request: handed to the workout screen when it is the
    // visible screen of the navigation controller the tab bar controller
    // presents; otherwise answered {"kResponseSuccessKey": false} at once.
    // Holds a background task for 3 s either way.
    void handleWatchKitExtensionRequest(const QVariantMap &userInfo,
                                        const std::function<void(const QVariantMap &)> &reply);

    // Registers devToken() with the push service (nothing without one).
    void registerForPushNotifications();
    // A user-absent push clears the icon badge; any other push is counted.
    void handleRemoteNotification(const QVariantMap &userInfo);
    static bool isUserAbsentNotification(const QVariantMap &userInfo);
    void removeAbsentRemoteNotification(const QVariantMap &userInfo);
    // Likes and comments count as news, everything else as buddy messages.
    void addMessageFromRemoteNotification(const QVariantMap &userInfo);
    // The counter under `key`; anything stored there that is not a number
    // is replaced by 0.
    static int badgeCountForKey(const QString &key);
    // The counters' sum on the icon and as the community tab's badge.
    void updateBadgeIconNumber();

    // ---- start-up and life cycle ----
    // The launch: builds the window with its tab bar controller and runs
    // the start-up steps in order (see the step functions below). Never
    // waits for the network: requests are only started. The audio
    // controller follows right after the window's first frame, and the
    // first activation right after the launch. Returns true.
    bool didFinishLaunchingWithOptions(const QVariantMap &options = {});
    void applicationWillResignActive() {}
    // Covers the window with the blur view (one view, reused).
    void applicationDidEnterBackground();
    // Takes the blur view off the window.
    void applicationWillEnterForeground();
    // Removes pending notifications and saves the log store.
    void applicationWillTerminate();
    // No social network SDK in this build: no URL is handled.
    bool openURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation);
    // A local notification that arrived while the app was in front: nothing
    // to do (the workout screen shows the same step itself).
    void didReceiveLocalNotification(const platform::LocalNotification &) {}
    // False for the custom keyboard extension point only.
    static bool shouldAllowExtensionPointIdentifier(const QString &identifier);
    static inline const QString kKeyboardExtensionPointIdentifier =
        QStringLiteral("com.apple.keyboard-service");
    // Drops what the launch made, the window first (while the application
    // object still exists); the program calls it once its event loop has
    // ended, tests between launches.
    void tearDown();

    static kovaAppDelegate &appDelegate() { return shared(); }
    // The window the launch made; nullptr before it.
    platform::ui::Window *window() const;
    AppShell *shell() const { return m_shell.get(); }
    // The blur view; nullptr until the app first went to the background.
    QWidget *blurView() const;
    // Whether the window has painted its first frame.
    bool firstFrameShown() const { return m_firstFrameShown; }

    // Whether the maker's web site is reachable at the moment of the call.
    bool isOnline() const;
    // The controller on screen, from the window's root controller.
    platform::ui::ViewController *visibleViewController() const;
    static platform::ui::ViewController *getVisibleViewControllerFrom(platform::ui::ViewController *controller);
    platform::ui::ViewController *topViewControllerWithRootViewController(platform::ui::ViewController *root) const;
    void updateLastLoginDate();
    bool isAppForegroundActive() const;
    void cancelAndRescheduleLocalNotifications();
    void backgroundDebugTimerFired() {}
    void setupNetworkSetting();
    // Tells the push service the date of the last completed workout.
    void updateLastWorkoutTimestamp();
    void changeNavTabBarColor();

    // Declared for the app's design; nothing sets or reads them.
    bool loginInProgress() const { return m_loginInProgress; }
    void setLoginInProgress(bool value) { m_loginInProgress = value; }
    bool syncInProgress() const { return m_syncInProgress; }
    void setSyncInProgress(bool value) { m_syncInProgress = value; }

    // The alert a launch shows when the log store cannot be opened.
    static inline const QString kStoreAlertTitle = QStringLiteral("Workout History Unavailable");
    static inline const QString kStoreAlertMessage = QStringLiteral(
        "Your workout history could not be opened. Workouts you do now cannot be saved. Please restart the "
        "app; if this keeps happening, contact support.");

private:
    // Launch steps, in order.
    void installServiceWiring();
    void installUncaughtExceptionHandler();
    void setupSignOn();
    void seedRandomGenerator();
    void loadAppData();
    void installFeatureWiring();
    void selectWorkoutTab();
    void loadUserData();
    void migrateOldData();
    void titleEventsTab();
    void showWindow();
    void reportLogStoreFailure();
    void createReachability();
    void markPersonalisedAdsRestricted();
    void checkBundleVersion();
    void checkUpgradeMessages();
    void createSyncWorkoutHelper();
    void syncBadgesIfSignedIn();
    void activateWatchSession();
    void observeLifeCycle();

    std::unique_ptr<AppShell> m_shell;
    std::unique_ptr<BlurCover> m_blurCover;
    std::unique_ptr<platform::Reachability> m_reachability;
    QMetaObject::Connection m_aboutToQuit;
    bool m_firstFrameShown = false;
    // Set by tearDown(): the screens going with the window start nothing new.
    bool m_tornDown = false;
    bool m_loginInProgress = false;
    bool m_syncInProgress = false;
    // ---- end of start-up and life cycle ----

private:
    kovaAppDelegate();
    ~kovaAppDelegate();

    std::shared_ptr<SyncWorkoutHelper> m_syncWorkoutHelper;

    // Push notifications: routes the push service's answers and pushes here.
    void connectPushService();
};

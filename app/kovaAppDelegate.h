#pragma once

#include "app/coaching/AudioController.h"
#include "app/onboarding/OnboardNavigationController.h"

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
class SyncWorkoutHelper;
class UserData;

namespace platform::ui {
class ViewController;
}

// The application delegate: the one place the app keeps what it loads and
// creates at launch (the plan and app texts, the audio controller) and
// what it knows of the device. Main thread only.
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
    std::shared_ptr<AudioController> audCtrl() const { return m_audCtrl; }
    void setAudCtrl(std::shared_ptr<AudioController> controller) { m_audCtrl = std::move(controller); }
    // Creates the audio controller once (nothing when there is one): clips
    // ducked and one at a time, the trainer volume, the shuffle preference,
    // the current trainer's clips and the trainers' intro clips registered.
    // Program start runs it on the main thread.
    void initAudio();
    // The current trainer's texture name of `texType`; empty without one.
    QString getTexNameByTrainerTexType(int texType) const;

    // Whether the device is a phone with GPS: its marketing name
    // (DeviceHardware::modelName) contains "iPhone".
    static bool gpsEnabledDevice();

    // The controller the app's screens are presented over: the one set
    // here, else the key window's root (the tab bar controller).
    platform::ui::ViewController *tabBarController() const;
    void setTabBarController(std::weak_ptr<platform::ui::ViewController> controller);

    // The first-launch welcome flow: the welcome screen at the root of an
    // onboarding navigation controller that reports its end here, presented
    // over the tab bar controller; logs its event and marks the app as
    // launched. Nothing happens without a tab bar controller.
    void presentWelcomeScreen();
    // The app came to the front: on the first launch, while nobody is
    // signed in, the welcome flow comes up (once).
    void applicationDidBecomeActive();
    // The welcome flow has been offered: it is not shown again.
    void markAppisAlreadyLaunched();
    // The onboarding has gone: the weight question comes up over the tab bar
    // controller, as soon as the dismissal has finished.
    void onbardNavigationControllerDismissed() override;

    // --- Push notifications, icon badge and watch requests ---
    // (app/startup/kovaAppDelegateNotifications.cpp)

    // The unread-push counters in the preferences: pushes about likes and
    // comments, and every other counted push.
    static inline const QString kNewsItemAlertKey = QStringLiteral("newsItemAlert");
    static inline const QString kBuddyMessageArrayKey = QStringLiteral("buddyMessageArray");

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

private:
    kovaAppDelegate() = default;

    std::shared_ptr<AppData> m_appData;
    std::shared_ptr<UserData> m_userData;
    std::shared_ptr<SyncWorkoutHelper> m_syncWorkoutHelper;
    std::shared_ptr<AudioController> m_audCtrl;
    std::weak_ptr<platform::ui::ViewController> m_tabBarController;

    // Push notifications: routes the push service's answers and pushes here.
    void connectPushService();
};

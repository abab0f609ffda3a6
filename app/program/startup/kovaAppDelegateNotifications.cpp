// The application delegate's push notifications, icon badge and watch
// requests. Everything runs on the main thread; answers of the platform
// that may come on other threads hop there first.

#include "app/program/startup/kovaAppDelegate.h"

#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/Global.h"
#include "app/screenkit/links/SettingsLink.h"
#include "app/services/account/LoginManager.h"
#include "app/features/workout/workout/KovaWorkoutProgressViewController.h"
#include "app/screenkit/global/Alert.h"
#include "app/services/network/NotificationManagerNetworkHelper.h"
#include "app/services/network/PushToken.h"
#include "app/services/device/ApplicationGlobal.h"
#include "app/services/device/PermissionManager.h"
#include "app/screenkit/shell/TabRoots.h"
#include "app/program/startup/RemoteNotificationPayload.h"
#include "platform/app/Application.h"
#include "platform/app/Device.h"
#include "platform/app/LocalNotificationCenter.h"
#include "platform/app/NotificationAuthorization.h"
#include "platform/app/RemoteNotifications.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/TabBarController.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace {

// The system version read as a number, as far as it reads: "12" is 12,
// "9.3.5" is 9.3, "6.1.0-13-amd64" is 6.1; text that starts with no number
// is 0.
double systemVersionNumber()
{
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*([0-9]+(\\.[0-9]+)?)"));
    const QRegularExpressionMatch match = leadingNumber.match(platform::Device::systemVersion());
    return match.hasMatch() ? match.captured(1).toDouble() : 0.0;
}

// Notification types that clear the icon badge instead of adding to a counter. They are matched
// whole and with case by isUserAbsentNotification.
const QStringList &userAbsentTypes()
{
    static const QStringList types{
        QStringLiteral("NOTIFICATION_NEVER_USE"),
        QStringLiteral("NOTIFICATION_INACTIVE_3"),
        QStringLiteral("NOTIFICATION_INACTIVE_7"),
        QStringLiteral("NOTIFICATION_INACTIVE_14"),
    };
    return types;
}

} // namespace

// Reads the stored token each time instead of keeping a copy, so registerForPushNotifications
// sends what didRegisterForRemoteNotificationsWithDeviceToken has just stored.
QString kovaAppDelegate::devToken() const
{
    return PushToken::deviceToken();
}

// The handlers capture the bare `this`, so the delegate has to outlive them. Launch handling and
// the permission request both call this first, so that a token or payload finds its receiver
// whichever of them runs first.
void kovaAppDelegate::connectPushService()
{
    platform::RemoteNotifications::shared().setHandlers({
        [this](const QByteArray &token) { didRegisterForRemoteNotificationsWithDeviceToken(token); },
        [this](const platform::Error &error) { didFailToRegisterForRemoteNotificationsWithError(error); },
        [this](const QVariantMap &payload, std::function<void(platform::BackgroundFetchResult)> completion) {
            didReceiveRemoteNotification(payload, completion);
        },
    });
}

void kovaAppDelegate::handleLaunchRemoteNotification()
{
    connectPushService();
    // A notification that launched the app takes the same route as one received while running, but
    // there is no completion handler to answer.
    if (const auto payload = platform::RemoteNotifications::shared().launchRemoteNotification())
        handleRemoteNotification(*payload);
}

void kovaAppDelegate::requestNotificationPermission()
{
    connectPushService();
    // Chooses the older settings registration below 10 and the authorization request from 10 on:
    // "9.3.5" reads as 9.3 and registers settings, "12" asks for authorization. A version that
    // cannot be read counts as 0 and so takes the older way.
    if (systemVersionNumber() < 10) {
        platform::LocalNotificationCenter::shared().registerUserNotificationSettings(
            {PermissionManager::kAllNotificationTypes, {}});
        // The system answers the registration later, as on a phone.
        platform::Dispatch::runOnMainThread([this] {
            didRegisterUserNotificationSettings(
                platform::LocalNotificationCenter::shared().currentUserNotificationSettings());
        });
        return;
    }
    platform::NotificationAuthorization::shared().requestAuthorizationWithOptions(
        platform::NotificationAuthorization::kAllOptions, [](bool granted, std::optional<platform::Error>) {
            // On this path a refusal ends the matter: no device token is requested and no alert is
            // shown. The error is not looked at.
            if (!granted)
                return;
            platform::Dispatch::runOnMainThread(
                [] { platform::RemoteNotifications::shared().registerForRemoteNotifications(); });
        });
}

// The settings passed in are ignored; the permission state comes from PermissionManager, and it
// decides only whether the alert appears.
void kovaAppDelegate::didRegisterUserNotificationSettings(const platform::UserNotificationSettings &)
{
    if (!PermissionManager::areAllNotificationPermissionsGranted()) {
        if (Alert *alert = GlobalAlerts::deniedPermissionAlertWithType(DeniedPermissionTypeNotifications)) {
            alert->showWithHandler([](Alert &shown, int buttonIndex) {
                if (buttonIndex != shown.cancelButtonIndex())
                    SettingsLink::openForPermission(DeniedPermissionTypeNotifications);
            });
        }
    }
    qInfo().noquote() << "devToken:start to request";
    // Runs whether or not the alert was shown, and does not wait for its button, so the token
    // request never depends on the user's answer.
    platform::RemoteNotifications::shared().registerForRemoteNotifications();
}

void kovaAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const QByteArray &deviceToken)
{
    // The sign-in manager is the app's authorization provider (it installs
    // itself on first use): the hand-over below reaches it, and it
    // registers the token after each sign-in and withdraws it at sign-out.
    LoginManager::sharedInstance();
    // The token must be stored before the next call, which takes no argument and reads it back
    // through devToken().
    PushToken::setDeviceToken(RemoteNotificationPayload::deviceTokenText(deviceToken));
    registerForPushNotifications();
}

void kovaAppDelegate::didFailToRegisterForRemoteNotificationsWithError(const platform::Error &)
{
}

void kovaAppDelegate::didReceiveRemoteNotification(
    const QVariantMap &userInfo, const std::function<void(platform::BackgroundFetchResult)> &completionHandler)
{
    handleRemoteNotification(userInfo);
    // The payload has been handled in full by now. The result is NewData whatever the payload
    // held, and the check is needed because calling an empty std::function throws.
    if (completionHandler)
        completionHandler(platform::BackgroundFetchResult::NewData);
}

// Passes the watch's request to the workout screen, but only when that screen is the visible
// controller of a navigation controller presented over the tab bar. In every other case the answer
// is a plain failure.
void kovaAppDelegate::handleWatchKitExtensionRequest(const QVariantMap &userInfo,
                                                     const std::function<void(const QVariantMap &)> &reply)
{
    ApplicationGlobal::beginBackgroundTaskWithTimeInterval(3, QStringLiteral("handleWatchKitExtensionRequest"));
    platform::ui::ViewController *tabs = tabBarController();
    // Each step of this chain may be null, and a dynamic_cast of a null pointer gives null, so a
    // missing tab bar, presentation or workout all end in the failure reply below.
    auto *navigation =
        tabs ? dynamic_cast<platform::ui::NavigationController *>(tabs->presentedViewController()) : nullptr;
    auto *workout = navigation ? dynamic_cast<KovaWorkoutProgressViewController *>(navigation->visibleViewController())
                               : nullptr;
    if (workout) {
        // The workout takes over `reply`, so this method must return here or the watch could be
        // answered twice.
        workout->handleWatchKitExtensionRequest(userInfo, reply);
        return;
    }
    if (reply)
        reply({{QStringLiteral("kResponseSuccessKey"), false}});
}

void kovaAppDelegate::registerForPushNotifications()
{
    NotificationManagerNetworkHelper().registerRemoteNotificationWithToken(devToken());
}

void kovaAppDelegate::handleRemoteNotification(const QVariantMap &userInfo)
{
    // Launch and running notifications meet here. A payload either clears the icon or adds one to
    // a counter, never both.
    if (isUserAbsentNotification(userInfo))
        removeAbsentRemoteNotification(userInfo);
    else
        addMessageFromRemoteNotification(userInfo);
}

bool kovaAppDelegate::isUserAbsentNotification(const QVariantMap &userInfo)
{
    return userAbsentTypes().contains(RemoteNotificationPayload::type(userInfo));
}

void kovaAppDelegate::removeAbsentRemoteNotification(const QVariantMap &)
{
    // Only the icon is cleared; the two stored counters keep their values. With 2 and 1 stored the
    // icon drops to 0, and the next counted message shows 4.
    auto &application = platform::Application::shared();
    if (application.applicationIconBadgeNumber() > 0)
        application.setApplicationIconBadgeNumber(0);
}

void kovaAppDelegate::addMessageFromRemoteNotification(const QVariantMap &userInfo)
{
    const std::optional<QString> alert = RemoteNotificationPayload::alertText(userInfo);
    // The search respects case and finds parts of words, so "commented" counts as "comment".
    // "Someone liked your run" raises the counter under kNewsItemAlertKey; other texts, and a
    // payload with no alert text, raise the one under kBuddyMessageArrayKey.
    const bool news = alert && (alert->contains(QLatin1String("liked")) || alert->contains(QLatin1String("comment")));
    const QString key = news ? kNewsItemAlertKey : kBuddyMessageArrayKey;
    const int count = badgeCountForKey(key);
    auto &defaults = platform::UserDefaults::standard();
    // A counter at the top of the range stays there rather than wrapping.
    defaults.setInteger(count < std::numeric_limits<int>::max() ? count + 1 : count, key);
    defaults.synchronize();
    // Has to follow the store, because it reads both counters back from the defaults.
    updateBadgeIconNumber();
}

// Reading can also write: a value that is not a number is replaced by 0, so later reads and the
// increment find a number under the key.
int kovaAppDelegate::badgeCountForKey(const QString &key)
{
    auto &defaults = platform::UserDefaults::standard();
    const QVariant value = defaults.objectForKey(key);
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined. The cast drops the fraction: 2.7 gives 2.
    if (RemoteNotificationPayload::isNumber(value)) {
        // Its integer value, held inside the range of an int.
        return int(std::clamp(value.toDouble(), double(std::numeric_limits<int>::min()),
                              double(std::numeric_limits<int>::max())));
    }
    defaults.removeObjectForKey(key);
    defaults.setInteger(0, key);
    defaults.synchronize();
    return 0;
}

void kovaAppDelegate::updateBadgeIconNumber()
{
    // Added in 64 bits because two counters at 2147483647 would overflow an int; their sum
    // 4294967294 is then shown as 2147483647. A negative sum is shown as 0.
    const qint64 sum = qint64(badgeCountForKey(kNewsItemAlertKey)) + badgeCountForKey(kBuddyMessageArrayKey);
    const int shown = int(std::clamp<qint64>(sum, 0, std::numeric_limits<int>::max()));
    platform::Application::shared().setApplicationIconBadgeNumber(shown);
    // Looked up after the icon is set, so the icon is right even while there is no tab bar.
    auto *tabs = dynamic_cast<platform::ui::TabBarController *>(tabBarController());
    if (!tabs)
        return;
    // At 0 the tab gets a null string, not the text "0".
    if (platform::ui::ViewController *community = tabs->viewControllers().value(TabRoots::CommunityTab))
        community->tabBarItem().setBadgeValue(shown > 0 ? QString::number(shown) : QString());
}

#pragma once

#include "app/services/plan/MPMediaItem.h"
#include "platform/foundation/Error.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class Alert;
class kovaAppDelegate;
class MobileUser;

namespace platform::ui {
class NavigationBar;
class ViewController;
}

// The permissions whose denial the app explains with an alert that leads to
// the settings (deniedPermissionAlertWithType).
enum DeniedPermissionType {
    DeniedPermissionTypeNotifications = 0,
    DeniedPermissionTypeLocation = 1,
    DeniedPermissionTypeBackgroundAppRefresh = 2,
    DeniedPermissionTypeContacts = 3,
    DeniedPermissionTypeMediaAndMusic = 4,
};

// App-wide helpers every feature uses: app names, the online and
// service-success tests, the alerts (which may be asked for from any thread
// and are always built on the main thread) and a few shared colours.
class Global
{
public:
    // --- Alerts ---

    // A single "OK" alert with no delegate. Any thread.
    static void alertWithTitle(const QString &title, const QString &message);
    // The error's failure reason (userInfo "NSLocalizedFailureReason"), else
    // its description; a text that mentions "unknown error" is not shown.
    static void alertWithTitle(const QString &title, const platform::Error &error);
    // The standard failure alert of web requests, with its "SERVICE_ERROR"
    // analytics event. An empty action reads "perform requested action".
    static void alertAndLogFailureForServiceAction(const QString &action, bool networkFailure);
    static void alertAndLogFailureForServiceAction(const QString &action, const QString &location,
                                                   bool networkFailure);
    static void alertNeedInternetConnection();
    // A "Not Now" / "Settings" alert for a denied permission, not shown yet;
    // show it with Alert::showWithHandler and open the settings when the
    // tapped button is not the cancel button. An unknown type gives the two
    // buttons with no title and no message. Main thread only (it is a
    // widget); it deletes itself once dismissed. Made by the factory the
    // program's launch installs, the screen kit's GlobalPermissionAlert
    // (an alert is a widget of the screen kit); nullptr while none is.
    static Alert *deniedPermissionAlertWithType(int type);
    using DeniedPermissionAlertFactory = std::function<Alert *(int type)>;
    static void setDeniedPermissionAlertFactory(DeniedPermissionAlertFactory factory);

    // Where a denied permission is turned back on. A desktop has no per-app
    // page of the system settings that could grant it, so this opens the
    // app's own Settings tab (tab 4 of the key window's tab bar), the closest
    // equivalent; false when there is no such tab. The permission alerts go
    // through SettingsLink, which opens the settings at the permission's
    // row once the settings feature is there. Main thread only.
    static bool openSettingsUrl();

    // --- Saved music ---

    // The workout music stored under "Playlist"; nullptr when none is stored.
    // Bytes that do not decode reset the three music keys and give nullptr.
    static MPMediaItemCollectionPtr mediaItemCollectionFromUserDefaults();

    // --- Colours ---

    static QColor defaultSystemTintColor();
    static QColor defaultBadgeIconColor();
    // "RRGGBB" or "#RRGGBB" (any first character is skipped when the text
    // holds a "#"); text that does not parse gives black.
    static QColor colorFromHexString(const QString &hexString);
    // true: no background and no hairline; false: the top-bar image stretched
    // with the default hairline. Translucency follows the flag.
    static void transparentNavbar(platform::ui::NavigationBar *navBar, bool transparent);

    // --- App and account ---

    // The application delegate, which the program's launch hands over
    // (the delegate is the one object above every layer: what it loaded is
    // in AppContext); nullptr until then.
    static kovaAppDelegate *appDelegate();
    static void setAppDelegate(kovaAppDelegate *delegate);
    // The app text "app_name"; the "appName" of every web request.
    static QString appName();
    // appName with every "-" turned into a space ("Kova 5K").
    static QString appDisplayName();
    // appDisplayName followed by the registered sign.
    static QString appNameWithTrademark();
    // The device's identifier for the vendor, or "NONE" when there is none.
    static QString identifierForVendorString();
    // Where that identifier comes from (empty: none); an empty function
    // restores the installation's own identifier. For stand-in devices.
    static void setIdentifierForVendorSource(std::function<QString()> source);
    // The app's advertising-unit prefix with `component` appended as a path
    // component.
    static QString adUnitIdByAppendingPathComponent(const QString &component);
    // The answer's "success" value as a flag (platform::boolValue: a text
    // such as "no" or "00" is false); a missing or null value, or an answer
    // that is not a dictionary, counts as false.
    static bool isServiceSuccess(const QVariant &answer);
    // Whether the network can be reached at the moment of the call.
    static bool isOnline();
    // Whether a sign-in has ever been recorded (a last login date is stored).
    static bool hasLoggedInBefore();
    // Whether the installed social session holds an access token. This
    // build installs none, so never (tests install one).
    static bool isFacebookLoggedIn();

    // --- Community badges ---

    // The congratulation screen on the first community badge that
    // `cheerCount` received high fives earn, made for `user`; null when the
    // count earns none. The badge feature installs it; until it does, no
    // count earns a badge.
    using CommunityBadgeCongratulation = std::function<std::shared_ptr<platform::ui::ViewController>(
        int cheerCount, const std::shared_ptr<MobileUser> &user)>;
    static void setCommunityBadgeCongratulation(CommunityBadgeCongratulation factory);
    // Who the signed-in user is, for the congratulation. The program's
    // launch installs the sign-in manager's (account/, above Global); until
    // something is installed there is no user.
    using SignedInUserSource = std::function<std::shared_ptr<MobileUser>()>;
    static void setSignedInUserSource(SignedInUserSource source);
    // After a high five: presents, animated over `from`, the congratulation
    // on a community badge earned at `cheerCount`, made for the signed-in
    // user; nothing when the count earns none or there is no screen to
    // present from. Main thread.
    static void popUpCommunityBadgeForCheerCount(int cheerCount, platform::ui::ViewController *from);
};

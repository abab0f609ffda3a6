#pragma once

#include "app/services/plan/MPMediaItem.h"
#include "platform/foundation/Error.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class kovaAppDelegate;
class MobileUser;

namespace platform::ui {
class ViewController;
}

// The permissions whose denial the app explains with an alert that leads to
// the settings (GlobalAlerts::deniedPermissionAlertWithType, screen kit).
enum DeniedPermissionType {
    DeniedPermissionTypeNotifications = 0,
    DeniedPermissionTypeLocation = 1,
    DeniedPermissionTypeBackgroundAppRefresh = 2,
    DeniedPermissionTypeContacts = 3,
    DeniedPermissionTypeMediaAndMusic = 4,
};

// App-wide helpers every feature uses: app names, the online and
// service-success tests, the failure of a web request and a few shared
// colours. What builds or shows widgets is the screen kit's: the alerts
// (GlobalAlerts), the way to the settings (SettingsLink), the bars' looks
// (NavigationBarAppearance), the presentation of a badge's congratulation
// (installed as the ScreenPresenter).
class Global
{
public:
    // --- Alerts ---

    // The standard failure of a web request, before its alert: records the
    // "SERVICE_ERROR" analytics event (action, failure type, reachability,
    // location when given) and answers the alert's title and message. An
    // empty action reads "perform requested action". Main thread (it reads
    // the reachability monitor). The screen kit's GlobalAlerts shows it.
    struct ServiceFailureAlert
    {
        QString title;
        QString message;
    };
    static ServiceFailureAlert logFailureForServiceAction(const QString &action, const QString &location,
                                                          bool networkFailure);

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
    // How the congratulation is put on screen over `from`. The program's
    // launch installs the screen kit's (ServiceScreens::presentAnimated);
    // until something is installed nothing is presented.
    using ScreenPresenter =
        std::function<void(std::shared_ptr<platform::ui::ViewController> screen, platform::ui::ViewController *from)>;
    static void setScreenPresenter(ScreenPresenter presenter);
    // After a high five: has the installed presenter show, over `from`, the
    // congratulation on a community badge earned at `cheerCount`, made for
    // the signed-in user; nothing when the count earns none or there is no
    // screen to present from or nothing to present with. Main thread.
    static void popUpCommunityBadgeForCheerCount(int cheerCount, platform::ui::ViewController *from);
};

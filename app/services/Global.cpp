/*
 * Gathers small app-wide helpers over the stored defaults, the app texts, the reachability monitor
 * and the social session. Most read their source afresh on each call and turn a missing value into
 * a fixed fallback such as "NONE", black, false or null. Behaviour from higher layers comes in
 * through setters that fill function-local statics, plus one plain pointer for the delegate. The
 * badge pop-up joins three of these installed functions: one names the user, one builds the screen
 * and one shows it.
 */
#include "app/services/Global.h"

#include "app/services/AppContext.h"
#include "app/base/AppSettings.h"
#include "app/services/EventLogger.h"
#include "app/services/plan/AppData.h"
#include "app/base/foundation/DictionarySafeRead.h"
#include "app/services/device/DeviceIdentifier.h"
#include "app/base/preferences/UserDefaultsExtension.h"

#include "platform/archive/KeyedArchiver.h"
#include "platform/foundation/BoolValue.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/network/Reachability.h"
#include "platform/ui/SocialSession.h"


namespace {

const QString kPlaylistKey = QStringLiteral("Playlist");
const QString kPlaylistNameKey = QStringLiteral("PlaylistName");
const QString kPlaylistTypeKey = QStringLiteral("PlaylistType");

// The advertising account's unit prefix ("/" account "/APP").
const QString kAdUnitPrefix = QStringLiteral("/4630170/APP");

// The app's one reachability monitor, asked at the moment of each call.
// Kept for the life of the process (never torn down after the application
// object).
const platform::Reachability &reachability()
{
    // The host setting is read once, on the first call; a later change to it does not reach this
    // monitor.
    static const auto *monitor =
        new platform::Reachability(AppSettings::stringValue(AppSettings::kReachabilityHost));
    return *monitor;
}

QString reachabilityName(platform::Reachability::Status status)
{
    switch (status) {
    case platform::Reachability::NotReachable:
        return QStringLiteral("NotReachable");
    case platform::Reachability::ReachableViaWWAN:
        return QStringLiteral("ReachableViaWWAN");
    case platform::Reachability::ReachableViaWiFi:
        return QStringLiteral("ReachableViaWiFi");
    }
    // Reached only by a value outside the three cases. Without a default label, compilers can warn
    // when a new status is not handled.
    return QStringLiteral("InvalidValue");
}

} // namespace

// --- Alerts ---

Global::ServiceFailureAlert Global::logFailureForServiceAction(const QString &action, const QString &location,
                                                               bool networkFailure)
{
    const QString shownAction = action.isEmpty() ? QStringLiteral("perform requested action") : action;
    // Read once, so the logged event and the alert text describe the same network state.
    const platform::Reachability::Status status = reachability().currentStatus();

    QVariantMap parameters{
        {QStringLiteral("action"), shownAction},
        {QStringLiteral("type"), networkFailure ? QStringLiteral("NetworkFailed")
                                                : QStringLiteral("ServiceReportedFailure")},
        {QStringLiteral("reachability"), reachabilityName(status)},
    };
    if (!location.isEmpty())
        parameters.insert(QStringLiteral("location"), location);
    EventLogger::logEvent(QStringLiteral("SERVICE_ERROR"), parameters);

    const bool online = status != platform::Reachability::NotReachable;
    QString title;
    QString message;
    // Reachability matters only when the request itself failed; a failure reported by the service
    // gets the third text even while offline. For example, an empty action with a network failure
    // while offline gives "Cannot perform requested action. Please check your internet connection
    // and try again."
    if (networkFailure && online) {
        title = QStringLiteral("Network Problem");
        message = QStringLiteral("Cannot %1. Please try again later.");
    } else if (networkFailure) {
        title = QStringLiteral("Connection Problem");
        message = QStringLiteral("Cannot %1. Please check your internet connection and try again.");
    } else {
        title = QStringLiteral("Service Problem");
        message = QStringLiteral("Cannot %1. Please try again later.");
    }
    return {title, message.arg(shownAction)};
}

// --- Saved music ---

MPMediaItemCollectionPtr Global::mediaItemCollectionFromUserDefaults()
{
    auto &defaults = platform::UserDefaults::standard();
    const QVariant stored = defaults.objectForKey(kPlaylistKey);
    if (!stored.isValid())
        return nullptr;
    const QByteArray data = stored.toByteArray();
    if (auto collection = MPMediaItemCollection::fromArchivedData(data))
        return std::make_shared<const MPMediaItemCollection>(std::move(*collection));

    // The archive of nothing is what a reset stores: no music, not damage.
    if (data == platform::KeyedArchiver::archivedData(QVariant()).value_or(QByteArray()))
        return nullptr;

    // Damaged music data must not keep failing every workout: start over.
    defaults.setObject(QString(), kPlaylistNameKey);
    defaults.setObject(0, kPlaylistTypeKey);
    // Stores the same bytes the check above compares with, so the next call returns null there and
    // does not reset the keys again.
    defaults.setObject(platform::KeyedArchiver::archivedData(QVariant()).value_or(QByteArray()), kPlaylistKey);
    defaults.synchronize();
    return nullptr;
}

// --- Colours ---

QColor Global::defaultSystemTintColor()
{
    return QColor(0, 122, 255);
}

QColor Global::defaultBadgeIconColor()
{
    return QColor(255, 59, 48);
}

QColor Global::colorFromHexString(const QString &hexString)
{
    // Only the presence of "#" is tested, and then exactly one leading character is dropped:
    // "#FF3B30" becomes "FF3B30".
    const QString digits = hexString.contains(QLatin1Char('#')) ? hexString.mid(1) : hexString;
    bool ok = false;
    // Digits past the sixth are ignored. Shorter text still parses as a number, so "FF" is 255 and
    // gives pure blue, not red.
    const uint value = digits.left(6).toUInt(&ok, 16);
    if (!ok)
        return QColor(0, 0, 0);
    // Takes red from the top byte, then green, then blue: FF3B30 gives 255, 59, 48, the same
    // colour as defaultBadgeIconColor().
    return QColor((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// --- App and account ---

QString Global::appName()
{
    return AppContext::shared().appData()->valueForKey(QStringLiteral("app_name"));
}

QString Global::appDisplayName()
{
    // Works on a copy because replace() changes the string in place.
    return QString(appName()).replace(QLatin1Char('-'), QLatin1Char(' '));
}

QString Global::appNameWithTrademark()
{
    return appDisplayName() + QStringLiteral("\u00AE");
}

static std::function<QString()> &identifierSource()
{
    static std::function<QString()> source;
    return source;
}

QString Global::identifierForVendorString()
{
    const auto &source = identifierSource();
    // An installed source decides alone: if it answers with empty text the result is "NONE", with
    // no second try at the device's own identifier.
    const QString identifier = source ? source() : DeviceIdentifier::identifierForVendor();
    return identifier.isEmpty() ? QStringLiteral("NONE") : identifier;
}

void Global::setIdentifierForVendorSource(std::function<QString()> source)
{
    identifierSource() = std::move(source);
}

QString Global::adUnitIdByAppendingPathComponent(const QString &component)
{
    // Returns the bare prefix so that no trailing slash is left. Otherwise the component is joined
    // as given, so "home" adds "/home".
    if (component.isEmpty())
        return kAdUnitPrefix;
    return kAdUnitPrefix + QLatin1Char('/') + component;
}

bool Global::isServiceSuccess(const QVariant &answer)
{
    // Tested first because toMap() on another type could yield an empty or converted map.
    if (answer.typeId() != QMetaType::QVariantMap)
        return false;
    return platform::boolValue(DictionarySafeRead::safeObjectForKey(answer.toMap(), QStringLiteral("success")));
}

bool Global::isOnline()
{
    return reachability().isReachable();
}

bool Global::hasLoggedInBefore()
{
    // LoginManager stores this date on each sign-in and leaves it in place on sign-out, so this
    // stays true for a signed-out user.
    return UserDefaultsExtension::lastLoginDate().isValid();
}

bool Global::isFacebookLoggedIn()
{
    const platform::ui::SocialSession *session = platform::ui::SocialSession::installed();
    return session && !session->currentAccessToken().isEmpty();
}

namespace {

Global::CommunityBadgeCongratulation &communityBadgeCongratulation()
{
    static Global::CommunityBadgeCongratulation factory;
    return factory;
}

Global::SignedInUserSource &signedInUserSource()
{
    static Global::SignedInUserSource source;
    return source;
}

Global::ScreenPresenter &screenPresenter()
{
    static Global::ScreenPresenter presenter;
    return presenter;
}

// A plain pointer that owns nothing: whoever sets it must keep the delegate alive or set null
// before it goes.
kovaAppDelegate *g_appDelegate = nullptr;

} // namespace

void Global::setCommunityBadgeCongratulation(CommunityBadgeCongratulation factory)
{
    communityBadgeCongratulation() = std::move(factory);
}

void Global::setSignedInUserSource(SignedInUserSource source)
{
    signedInUserSource() = std::move(source);
}

void Global::setScreenPresenter(ScreenPresenter presenter)
{
    screenPresenter() = std::move(presenter);
}

kovaAppDelegate *Global::appDelegate()
{
    return g_appDelegate;
}

void Global::setAppDelegate(kovaAppDelegate *delegate)
{
    g_appDelegate = delegate;
}

void Global::popUpCommunityBadgeForCheerCount(int cheerCount, platform::ui::ViewController *from)
{
    const CommunityBadgeCongratulation &factory = communityBadgeCongratulation();
    const ScreenPresenter &present = screenPresenter();
    // Checked before the factory runs, so no screen is built that could not be shown.
    if (!from || !factory || !present)
        return;
    const SignedInUserSource &user = signedInUserSource();
    // A missing user source does not stop the pop-up; the factory then gets a null user and must
    // cope with it. A null screen means no badge, and the presenter is not called.
    if (auto congratulation = factory(cheerCount, user ? user() : nullptr))
        present(std::move(congratulation), from);
}

/*
 * Reads and changes the location and notification permissions held by the platform. A setter first
 * stores the choice and then applies it, while restoreChoices replays stored choices through the
 * same apply helpers without writing them again. The getters ask the platform and not the
 * preferences, so they show what is in force even when no choice was stored.
 */
#include "app/services/device/PermissionSettings.h"

#include "app/services/device/PermissionManager.h"

#include "platform/app/NotificationAuthorization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/location/LocationAuthorization.h"

#include <QString>

namespace {

const QString kLocationChoiceKey = QStringLiteral("KovaLocationAccessChoice");
const QString kNotificationsChoiceKey = QStringLiteral("KovaNotificationsChoice");

// 1 on, 2 off, anything else: not chosen.
constexpr qint64 kOn = 1;
// Off has a value of its own, so a stored refusal can be told from a key that reads as 0.
constexpr qint64 kOff = 2;

void keepChoice(const QString &key, bool on)
{
    platform::UserDefaults::standard().setInteger(on ? kOn : kOff, key);
}

void applyLocation(bool on)
{
    platform::LocationAuthorization::setStatus(on ? platform::LocationAuthorizationStatus::authorizedAlways
                                                  : platform::LocationAuthorizationStatus::denied);
}

void applyNotifications(bool on)
{
    platform::NotificationAuthorization::shared().setAllowedOptions(
        on ? platform::NotificationAuthorization::kAllOptions : 0);
    // What the app has registered reflects the new permission, as a phone's
    // current settings do after a change in the system settings.
    PermissionManager().requestPermissionForNotification();
}

} // namespace

// Access while in use counts as on too, although setLocationOn(true) sets the wider
// authorizedAlways.
bool PermissionSettings::isLocationOn()
{
    const platform::LocationAuthorizationStatus status = platform::LocationAuthorization::status();
    return status == platform::LocationAuthorizationStatus::authorizedAlways
           || status == platform::LocationAuthorizationStatus::authorizedWhenInUse;
}

void PermissionSettings::setLocationOn(bool on)
{
    keepChoice(kLocationChoiceKey, on);
    applyLocation(on);
}

// Only the full set of options counts as on; a partial set, such as sound alone, reads as off.
bool PermissionSettings::areNotificationsOn()
{
    return platform::NotificationAuthorization::shared().allowedOptions()
           == platform::NotificationAuthorization::kAllOptions;
}

void PermissionSettings::setNotificationsOn(bool on)
{
    keepChoice(kNotificationsChoiceKey, on);
    applyNotifications(on);
}

// The two permissions are restored independently. A stored value other than 1 or 2 leaves the
// platform's state untouched, so it is not mistaken for a refusal.
void PermissionSettings::restoreChoices()
{
    auto &defaults = platform::UserDefaults::standard();
    const qint64 location = defaults.integerForKey(kLocationChoiceKey);
    if (location == kOn || location == kOff)
        applyLocation(location == kOn);
    const qint64 notifications = defaults.integerForKey(kNotificationsChoiceKey);
    if (notifications == kOn || notifications == kOff)
        applyNotifications(notifications == kOn);
}

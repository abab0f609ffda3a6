#pragma once

// The permissions a phone's system settings would grant the app: on the
// desktop the app's own Settings tab shows and changes them. Location
// access is the platform's location permission (on: always, off: denied);
// notifications are the options the platform allows (on: badge, sound and
// alert, off: none), and the app's registered notification settings follow
// at once. A choice made here is kept in the preferences and put back at
// the next launch (restoreChoices); until the user chooses, the platform's
// own answers stand. Main thread only.
class PermissionSettings
{
public:
    static bool isLocationOn();
    static void setLocationOn(bool on);

    static bool areNotificationsOn();
    static void setNotificationsOn(bool on);

    // Applies the choices kept in the preferences; nothing for a permission
    // the user has not chosen in the settings.
    static void restoreChoices();
};

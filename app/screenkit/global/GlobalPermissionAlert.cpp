/*
 * Chooses title and message by permission type, puts the app name into the message where it has a
 * place for it, and builds an alert that is left for the caller to show.
 */
#include "app/screenkit/global/GlobalPermissionAlert.h"

#include "app/screenkit/global/Alert.h"
#include "app/services/Global.h"

namespace {

// The message may hold "%1", the place of the app name, which make() fills in.
struct PermissionTexts
{
    QString title;
    QString message;
};

PermissionTexts permissionTexts(int type)
{
    switch (type) {
    case DeniedPermissionTypeNotifications:
        return {QStringLiteral("Turn On Notifications"),
                QStringLiteral("You disabled Notifications. To hear training cues while your phone is locked or "
                               "another app is in use, please turn on all Notifications, including Sounds.")};
    case DeniedPermissionTypeLocation:
        return {QStringLiteral("Turn On Location"),
                QStringLiteral("You disabled Location Services. To measure your distance and pace while you run, "
                               "please set Location to Always.")};
    case DeniedPermissionTypeBackgroundAppRefresh:
        return {QStringLiteral("Turn On Background App Refresh"),
                QStringLiteral("Please turn on Background App Refresh. %1 needs to run in the background the entire "
                               "time you train.")};
    case DeniedPermissionTypeContacts:
        return {QStringLiteral("Turn On Contacts"),
                QStringLiteral("Please turn on Contacts. %1 needs to access contact list in order to follow and "
                               "invite by phone contacts.")};
    case DeniedPermissionTypeMediaAndMusic:
        return {QStringLiteral("Turn On Media & Apple Music"),
                QStringLiteral("Please turn on Media & Apple Music. %1 needs to access to your music files to play "
                               "your playlists during your workout.")};
    // Two null strings, which make() passes on as an empty title and message.
    default:
        return {};
    }
}

} // namespace

namespace GlobalPermissionAlert {

Alert *make(int type)
{
    const PermissionTexts texts = permissionTexts(type);
    // The app name goes in as an argument, never as part of the pattern.
    const QString message = texts.message.contains(QStringLiteral("%1"))
        ? texts.message.arg(Global::appDisplayName())
        : texts.message;
    // "Not Now" is the cancel button, so a caller can tell "Settings" from it by comparing the
    // tapped index with cancelButtonIndex().
    return new Alert(texts.title, message, QStringLiteral("Not Now"), {QStringLiteral("Settings")});
}

} // namespace GlobalPermissionAlert

#pragma once

#include <QList>
#include <QVariantMap>

#include <functional>

namespace platform::audio {

// The phone's system sounds. The desktop cannot vibrate: requests are
// recorded so the app's behaviour stays observable.
namespace SystemSound {
constexpr quint32 kSystemSoundVibrate = 4095;
void play(quint32 soundId);
QList<quint32> playedSounds();
void clearPlayedSounds();
} // namespace SystemSound

// The system's volume alert, shown when the output route changes. Recorded.
namespace VolumeSettingsAlert {
void show();
int shownCount();
void resetShownCount();
} // namespace VolumeSettingsAlert

// Authorisation to read the user's media library; the desktop has no such
// permission, so it answers authorised (3) unless a test says otherwise.
namespace MediaLibrary {
constexpr int kAuthorizationStatusAuthorized = 3;
int authorizationStatus();
void setAuthorizationStatus(int status);
} // namespace MediaLibrary

// What the system shows as "now playing" (title, artist, album, duration).
namespace NowPlayingInfo {
void setNowPlayingInfo(const QVariantMap &info);
QVariantMap nowPlayingInfo();
} // namespace NowPlayingInfo

// Lock-screen / media-key commands. Whoever owns a player registers handlers;
// the desktop's media keys (or tests) trigger them. Main thread only.
namespace RemoteCommand {
enum Command { NextTrack, PreviousTrack, Pause, Play, Stop };
void setHandler(Command command, const void *owner, std::function<void()> handler);
void removeHandlers(const void *owner);
// false when nothing handles the command.
bool trigger(Command command);
} // namespace RemoteCommand

} // namespace platform::audio

#pragma once

#include <QList>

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

} // namespace platform::audio

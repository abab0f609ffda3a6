/*
 * Keeps requests for system sounds and volume alerts as records in memory, to be read back or
 * cleared. Both records sit in one state object, and each public function holds the one mutex for
 * its whole body.
 */
#include "platform/audio/SystemServices.h"

#include <QMutex>
#include <QMutexLocker>

namespace platform::audio {
namespace {

QMutex &servicesMutex()
{
    static QMutex mutex;
    return mutex;
}

struct ServiceState
{
    QList<quint32> sounds;
    int volumeAlerts = 0;
};

ServiceState &state()
{
    static ServiceState s;
    return s;
}

} // namespace

void SystemSound::play(quint32 soundId)
{
    QMutexLocker lock(&servicesMutex());
    state().sounds.append(soundId);
}

QList<quint32> SystemSound::playedSounds()
{
    QMutexLocker lock(&servicesMutex());
    // The returned list is made before the lock is released, so later plays don't change it.
    return state().sounds;
}

void SystemSound::clearPlayedSounds()
{
    QMutexLocker lock(&servicesMutex());
    state().sounds.clear();
}

void VolumeSettingsAlert::show()
{
    QMutexLocker lock(&servicesMutex());
    ++state().volumeAlerts;
}

int VolumeSettingsAlert::shownCount()
{
    QMutexLocker lock(&servicesMutex());
    return state().volumeAlerts;
}

void VolumeSettingsAlert::resetShownCount()
{
    QMutexLocker lock(&servicesMutex());
    state().volumeAlerts = 0;
}

} // namespace platform::audio

#include "app/services/history/LegacyTrainerSettings.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace LegacyTrainerSettings {

void setHalfwayAudio(bool value)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.setBool(value, kHalfwayAudioKey);
    defaults.synchronize();
}

void setVibration(bool value)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.setBool(value, kVibrationKey);
    defaults.synchronize();
}

void setTrainerAudioVolume(float volume)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.setFloat(volume, kTrainerVolumeKey);
    defaults.synchronize();
}

void setCurrentTrainerType(qint32 type)
{
    auto &defaults = platform::UserDefaults::standard();
    defaults.setInteger(type, kCurrentTrainerKey);
    defaults.synchronize();
    platform::NotificationCenter::defaultCenter().postNotification(kTrainerTypeChangedNotification);
}

} // namespace LegacyTrainerSettings

#pragma once

#include <QString>

// The trainer settings as the trainer manager of the workout code keeps them
// in the standard user defaults. Stand-in for that manager's setters, which
// the settings migration is the only caller of here; each writes its key and
// synchronises the defaults.
namespace LegacyTrainerSettings {

inline const QString kHalfwayAudioKey = QStringLiteral("HalfwayAudioKey");
inline const QString kVibrationKey = QStringLiteral("VibrationKey");
inline const QString kTrainerVolumeKey = QStringLiteral("TrainerVolumeKey");
inline const QString kCurrentTrainerKey = QStringLiteral("CurrentTrainerKey");
inline const QString kTrainerTypeChangedNotification = QStringLiteral("NOTIFICATION_TRAINER_TYPE_CHANGED");

void setHalfwayAudio(bool value);
void setVibration(bool value);
void setTrainerAudioVolume(float volume);
// Also posts the trainer-changed notification (no object).
void setCurrentTrainerType(qint32 type);

} // namespace LegacyTrainerSettings

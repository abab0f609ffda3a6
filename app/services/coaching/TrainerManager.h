#pragma once

#include "app/services/coaching/TrainerData.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

// The five trainers, which of them is current, and the trainer settings the
// user chooses (clip volume, halfway cue, vibration). The trainer list is
// built once and never changes; the current trainer and the settings live
// only in the standard user defaults, read afresh on every call.
class TrainerManager
{
public:
    using TrainerPtr = std::shared_ptr<TrainerData>;

    static inline const QString kCurrentTrainerKey = QStringLiteral("CurrentTrainerKey");
    static inline const QString kTrainerVolumeKey = QStringLiteral("TrainerVolumeKey");
    static inline const QString kHalfwayAudioKey = QStringLiteral("HalfwayAudioKey");
    static inline const QString kVibrationKey = QStringLiteral("VibrationKey");

    // Posted on every setCurrentTrainerType, whether or not the type changed.
    static inline const QString kTrainerTypeChangedNotification = QStringLiteral("NOTIFICATION_TRAINER_TYPE_CHANGED");
    // Posted by updateSkin: open screens redraw with the current skin.
    static inline const QString kTrainerReskinNotification = QStringLiteral("KOVA_TRAINER_RESKIN");

    static constexpr std::int32_t kTrainerCount = 5;

    // The app's one manager, created on first use (safe against racing first
    // calls).
    static TrainerManager &sharedManager();

    // Loads the five trainers; on a first launch (no stored current trainer)
    // also writes the default settings. Tests create their own.
    TrainerManager();

    QStringList trainerFiles() const { return m_trainerFiles; }
    QList<TrainerPtr> trainers() const { return m_trainers; }
    // The trainer of a type; null for a type outside 0 to 4.
    TrainerPtr trainerWithType(std::int32_t type) const;

    // A stored value outside 0 to 4 (a damaged or foreign preference) reads
    // as 0, so there is always a current trainer.
    std::int32_t currentTrainerType() const;
    void setCurrentTrainerType(std::int32_t type);
    TrainerPtr currentTrainer() const;

    float trainerAudioVolume() const;
    void setTrainerAudioVolume(float volume);
    bool halfwayAudio() const;
    void setHalfwayAudio(bool on);
    bool vibration() const;
    void setVibration(bool on);

    // Trainer 0, full volume, halfway cue on, vibration off.
    void reset();

    // Registers every trainer's introduction clips, so each can introduce
    // itself whichever is current.
    void registerTrainerIntroAudio(AudioController *controller) const;
    void registerTrainerIntroAudio(TrainerClipOutput &output) const;

    // How long the user has been away, from the start of the last completed
    // workout (log store).
    std::int32_t getTrainerAwayTypeFromLastWorkout() const;
    // The away type of `seconds` since that start; 0 means no workout yet.
    static std::int32_t awayTypeForSeconds(double seconds);

    void updateSkin() const;

private:
    void initTrainerData();

    QStringList m_trainerFiles;
    QList<TrainerPtr> m_trainers;
};

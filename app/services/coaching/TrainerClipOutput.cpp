/*
 * Adapts the app's audio controller to the clip output interface and defines the controller
 * overloads of the trainer classes. Each overload wraps the controller in a short-lived adapter
 * and passes it to the overload of the same name that takes a TrainerClipOutput, where the real
 * work is done. The adapter does not own the controller.
 */
#include "app/services/coaching/TrainerClipOutput.h"

#include "app/services/coaching/AudioController.h"
#include "app/services/coaching/TrainerAudio.h"
#include "app/services/coaching/TrainerData.h"

bool AudioControllerClipOutput::addSoundWithName(const QString &name, int flag)
{
    // A null controller answers false, the same as a clip that could not be added.
    return m_controller && m_controller->addSoundWithName(name, flag);
}

void AudioControllerClipOutput::playSoundWithName(const QString &name)
{
    if (m_controller)
        m_controller->playSoundWithName(name);
}

bool AudioControllerClipOutput::isSoundPlaying() const
{
    // With no controller nothing counts as playing, so callers have nothing to stop.
    return m_controller && m_controller->isSoundPlaying();
}

void AudioControllerClipOutput::stopSound()
{
    if (m_controller)
        m_controller->stopSound();
}

void AudioControllerClipOutput::triggerVibration()
{
    if (m_controller)
        m_controller->triggerVibration();
}

// The content operations that take the app's controller. They live here so
// that only code that plays through the real audio engine links it.

void TrainerAudio::registerAudioClips(AudioController *controller) const
{
    // The adapter lives on the stack, so the overload it is passed to must not keep a reference to
    // it. Passing an object rather than a pointer selects that other overload.
    AudioControllerClipOutput output(controller);
    registerAudioClips(output);
}

void TrainerData::registerAudioClips(AudioController *controller) const
{
    AudioControllerClipOutput output(controller);
    registerAudioClips(output);
}

void TrainerData::registerIntroAudioClips(AudioController *controller) const
{
    AudioControllerClipOutput output(controller);
    registerIntroAudioClips(output);
}

void TrainerData::playClipOfTrainerType(std::int32_t audioType, AudioController *controller, bool vibration)
{
    AudioControllerClipOutput output(controller);
    playClipOfTrainerType(audioType, output, vibration);
}

void TrainerData::playClipOfExerciseType(std::int64_t exerciseType, AudioController *controller, bool vibration)
{
    AudioControllerClipOutput output(controller);
    playClipOfExerciseType(exerciseType, output, vibration);
}

void TrainerData::playStartClipWithIndex(std::int64_t index, AudioController *controller) const
{
    AudioControllerClipOutput output(controller);
    playStartClipWithIndex(index, output);
}

void TrainerData::playEndClipWithIndex(std::int64_t index, AudioController *controller) const
{
    AudioControllerClipOutput output(controller);
    playEndClipWithIndex(index, output);
}

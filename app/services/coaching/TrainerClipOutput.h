#pragma once

#include <QString>

class AudioController;

// What trainer content asks of the audio engine: register a clip, play it,
// cut off the one speaking, vibrate. The app's AudioController serves it
// through AudioControllerClipOutput; tests give a recording fake.
class TrainerClipOutput
{
public:
    virtual ~TrainerClipOutput() = default;

    // flag 0: loaded, not prepared.
    virtual bool addSoundWithName(const QString & /*name*/, int /*flag*/) { return false; }
    virtual void playSoundWithName(const QString & /*name*/) {}
    virtual bool isSoundPlaying() const { return false; }
    virtual void stopSound() {}
    virtual void triggerVibration() {}
};

// The app's audio controller as a clip output; a null controller ignores
// every request.
class AudioControllerClipOutput final : public TrainerClipOutput
{
public:
    explicit AudioControllerClipOutput(AudioController *controller)
        : m_controller(controller)
    {
    }

    bool addSoundWithName(const QString &name, int flag) override;
    void playSoundWithName(const QString &name) override;
    bool isSoundPlaying() const override;
    void stopSound() override;
    void triggerVibration() override;

private:
    AudioController *m_controller;
};

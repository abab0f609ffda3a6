#pragma once

#include "platform/audio/ClipMixer.h"

#include <QThread>

namespace platform::audio {

// The program's one sound output for clips: a thread of its own that pulls
// the mixer's frames into the default sound device, opened once and kept. A
// machine without a sound device (or one that fails) gets a silent output
// that consumes frames at the wall clock's pace, so clips still end when
// they would have been heard to the end. Nothing on the main thread ever
// waits for the device: starting a clip is a call on the mixer.
class SoundOutput
{
public:
    static SoundOutput &shared();

    ClipMixer &mixer() { return m_mixer; }

    // Ends the output thread, waiting at most `msecs` for it; a thread that
    // does not end in time is left to the process's exit.
    void shutDown(int msecs = 1000);

private:
    SoundOutput();
    ~SoundOutput() = delete; // lives until the process ends

    ClipMixer m_mixer;
    QThread *m_thread = nullptr;
};

} // namespace platform::audio

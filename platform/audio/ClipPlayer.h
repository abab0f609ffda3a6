#pragma once

#include "platform/audio/AudioPlayer.h"
#include "platform/audio/ClipMixer.h"

#include <memory>
#include <optional>

namespace platform::audio {

// AudioPlayer for a short sound of the app's own (a trainer's cue, the
// workout loop): the file is decoded once, off the main thread, and played
// through the program's one sound output by the mixer. Every call returns at
// once: play() before the decoding is done counts as playing and the sound
// starts when the frames are there. The end, or a file that cannot be
// decoded, is told to the delegate from the main thread's event loop.
// stop() keeps the position, as the phone's file player does. Main thread
// only.
class ClipPlayer final : public AudioPlayer, public std::enable_shared_from_this<ClipPlayer>
{
public:
    // nullptr (and `error`) when the URL is not a readable local file.
    static std::shared_ptr<ClipPlayer> create(const QUrl &url, Error *error);
    // Mixes into `mixer` instead of the program's sound output (tests).
    static std::shared_ptr<ClipPlayer> create(const QUrl &url, ClipMixer &mixer, Error *error);
    ~ClipPlayer() override;

    QUrl url() const override { return m_url; }
    bool play() override;
    void pause() override;
    void stop() override;
    bool prepareToPlay() override;
    bool isPlaying() const override { return m_playing; }
    float volume() const override { return m_volume; }
    void setVolume(float volume) override;
    int numberOfLoops() const override { return m_loops; }
    void setNumberOfLoops(int loops) override { m_loops = loops; }
    double currentTime() const override;
    void setCurrentTime(double seconds) override;
    double duration() const override;
    void setDelegate(AudioPlayerDelegate *delegate) override { m_delegate = delegate; }

private:
    ClipPlayer(const QUrl &url, ClipMixer &mixer);
    void decoded(const PcmClipPtr &clip, const Error &error);
    void startVoice();
    // Takes the voice out of the mixer, keeping its position.
    void silence();
    void voiceEnded(ClipMixer::VoiceId voice);

    QUrl m_url;
    ClipMixer &m_mixer;
    AudioPlayerDelegate *m_delegate = nullptr;
    PcmClipPtr m_clip;
    std::optional<Error> m_decodeError;
    bool m_decoding = false;
    bool m_playing = false;
    // The voice in the mixer while one sounds; a new one for every start, so
    // the end of an earlier one is never taken for the current one's.
    ClipMixer::VoiceId m_voice = 0;
    qint64 m_frame = 0; // the position while no voice sounds
    int m_loops = 0;
    float m_volume = 1.0f;
};

} // namespace platform::audio

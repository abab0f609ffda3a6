#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>

#include <cstdint>
#include <functional>
#include <memory>

namespace platform::audio {

// Decoded sound in the one format every clip is kept in: signed 16-bit mono
// at 22,050 frames a second (the rate the app's clips are recorded at).
struct PcmClip
{
    static constexpr int kSampleRate = 22050;

    QByteArray samples; // int16 frames, native byte order

    qint64 frameCount() const { return samples.size() / qsizetype(sizeof(std::int16_t)); }
    double duration() const { return double(frameCount()) / kSampleRate; }
    const std::int16_t *frames() const { return reinterpret_cast<const std::int16_t *>(samples.constData()); }
};

using PcmClipPtr = std::shared_ptr<const PcmClip>;

// Mixes the clips that sound at the moment into one stream of PcmClip frames.
// Callers on the main thread start and stop voices; the sound output's thread
// renders. Every call holds the mixer's lock only for the copying of a few
// milliseconds of samples, and nothing else ever takes it: no call here waits
// on the sound device or a decoder. Safe from any thread.
class ClipMixer
{
public:
    using VoiceId = quint64;

    // Called on the rendering thread, after the lock is released, when a
    // voice has played its last frame (not when it is stopped).
    using Finished = std::function<void()>;

    // A new id for a voice; ids are never reused.
    static VoiceId makeVoiceId();

    // Plays `clip` from `startFrame`, `extraPasses` more times after the
    // first (negative: until stopped). Replaces a voice of the same id.
    void start(VoiceId id, PcmClipPtr clip, qint64 startFrame, float volume, int extraPasses, Finished finished);
    // Ends the voice without its finished call; returns the frame it had
    // reached, or -1 when it was not sounding.
    qint64 stop(VoiceId id);
    void setVolume(VoiceId id, float volume);
    // The frame the voice has reached, or -1 when it is not sounding.
    qint64 position(VoiceId id) const;
    bool isSounding(VoiceId id) const;
    bool isIdle() const;

    // Writes the next `frameCount` mixed frames (silence where nothing
    // sounds) and reports the voices that came to their end.
    void render(std::int16_t *out, qint64 frameCount);

    // Told, on the caller's thread, when a voice starts while none sounded:
    // the output wakes up for it.
    void setWakeUp(std::function<void()> wakeUp);

private:
    struct Voice
    {
        VoiceId id = 0;
        PcmClipPtr clip;
        qint64 frame = 0;
        float volume = 1.0f;
        int passesLeft = 0;
        Finished finished;
    };

    mutable QMutex m_mutex;
    QList<Voice> m_voices;
    QList<std::int32_t> m_accumulator;
    std::function<void()> m_wakeUp;
};

} // namespace platform::audio

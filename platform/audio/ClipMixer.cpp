/*
 * Sums the sounding voices into 16-bit output blocks, with one mutex guarding the voice list
 * between the controlling threads and the rendering one. start() adds a voice at a frame, render()
 * advances it and removes it after its last pass, and stop() removes it early. Callbacks are taken
 * out under the lock and called after it is released, so they may call the mixer again; the mutex
 * is not recursive.
 */
#include "platform/audio/ClipMixer.h"

#include <QMutexLocker>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace platform::audio {

ClipMixer::VoiceId ClipMixer::makeVoiceId()
{
    static std::atomic<VoiceId> next{1};
    return next.fetch_add(1);
}

void ClipMixer::start(VoiceId id, PcmClipPtr clip, qint64 startFrame, float volume, int extraPasses,
                      Finished finished)
{
    std::function<void()> wakeUp;
    {
        QMutexLocker lock(&m_mutex);
        m_voices.removeIf([id](const Voice &voice) { return voice.id == id; });
        // Checked after the old voice of this id is removed, so restarting the only voice also
        // wakes the output.
        const bool wasIdle = m_voices.isEmpty();
        Voice voice;
        voice.id = id;
        voice.clip = std::move(clip);
        // A start past the end is moved to the end; render() then begins the next pass or, with
        // none left, ends the voice.
        voice.frame = std::clamp<qint64>(startFrame, 0, voice.clip ? voice.clip->frameCount() : 0);
        voice.volume = std::clamp(volume, 0.0f, 1.0f);
        voice.passesLeft = extraPasses;
        voice.finished = std::move(finished);
        m_voices.append(std::move(voice));
        if (wasIdle)
            wakeUp = m_wakeUp;
    }
    if (wakeUp)
        wakeUp();
}

// When a frame is returned, the voice's finished callback will not run. With -1 it may already
// have been taken by render() and still be on its way.
qint64 ClipMixer::stop(VoiceId id)
{
    QMutexLocker lock(&m_mutex);
    for (qsizetype i = 0; i < m_voices.size(); ++i) {
        if (m_voices.at(i).id == id) {
            const qint64 frame = m_voices.at(i).frame;
            m_voices.removeAt(i);
            return frame;
        }
    }
    return -1;
}

void ClipMixer::setVolume(VoiceId id, float volume)
{
    QMutexLocker lock(&m_mutex);
    for (Voice &voice : m_voices) {
        if (voice.id == id)
            voice.volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

qint64 ClipMixer::position(VoiceId id) const
{
    QMutexLocker lock(&m_mutex);
    for (const Voice &voice : m_voices) {
        if (voice.id == id)
            return voice.frame;
    }
    return -1;
}

bool ClipMixer::isSounding(VoiceId id) const
{
    return position(id) >= 0;
}

bool ClipMixer::isIdle() const
{
    QMutexLocker lock(&m_mutex);
    return m_voices.isEmpty();
}

void ClipMixer::setWakeUp(std::function<void()> wakeUp)
{
    QMutexLocker lock(&m_mutex);
    m_wakeUp = std::move(wakeUp);
}

void ClipMixer::render(std::int16_t *out, qint64 frameCount)
{
    if (frameCount <= 0)
        return;
    QList<Finished> ended;
    {
        QMutexLocker lock(&m_mutex);
        if (m_voices.isEmpty()) {
            std::memset(out, 0, size_t(frameCount) * sizeof(std::int16_t));
            return;
        }
        // Sums are kept in 32 bits and limited once at the end: two samples of 20,000 add up to
        // 40,000 and come out as 32,767 instead of wrapping round.
        m_accumulator.fill(0, frameCount);
        std::int32_t *sum = m_accumulator.data();
        for (qsizetype v = 0; v < m_voices.size();) {
            Voice &voice = m_voices[v];
            const qint64 length = voice.clip ? voice.clip->frameCount() : 0;
            qint64 written = 0;
            // An empty clip ends at once; with endless passes the loop below would otherwise never
            // write a frame and never leave.
            bool done = length == 0;
            // One block can span several passes. A 100-frame clip with one extra pass fills 200
            // frames of a 256-frame block, and the last 56 get nothing from it.
            while (!done && written < frameCount) {
                if (voice.frame >= length) {
                    if (voice.passesLeft == 0) {
                        done = true;
                        break;
                    }
                    if (voice.passesLeft > 0)
                        --voice.passesLeft;
                    voice.frame = 0;
                }
                const qint64 take = std::min(frameCount - written, length - voice.frame);
                const std::int16_t *from = voice.clip->frames() + voice.frame;
                // Volume in 1/4096 steps: integer mixing, exact at 0 and 1.
                const std::int32_t gain = std::int32_t(voice.volume * 4096.0f + 0.5f);
                for (qint64 i = 0; i < take; ++i)
                    sum[written + i] += (std::int32_t(from[i]) * gain) >> 12;
                written += take;
                voice.frame += take;
            }
            // Ends a voice whose last frame fell exactly on the block's end now, not one block
            // later.
            if (!done && voice.frame >= length && voice.passesLeft == 0)
                done = true;
            if (done) {
                if (voice.finished)
                    ended.append(std::move(voice.finished));
                m_voices.removeAt(v);
            } else {
                ++v;
            }
        }
        for (qint64 i = 0; i < frameCount; ++i)
            out[i] = std::int16_t(std::clamp<std::int32_t>(sum[i], -32768, 32767));
    }
    for (const Finished &finished : std::as_const(ended))
        finished();
}

} // namespace platform::audio

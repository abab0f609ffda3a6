/*
 * Feeds the clips' mono 16-bit frames to a sound device that pulls them through readData(). A
 * device in that same format has the mixer render straight into its buffer; otherwise
 * convertInto() renders into a scratch buffer and picks a source frame for each device frame.
 * Running frame counts and the last sample carry the conversion from one read to the next.
 */
#include "platform/audio/MixerStream.h"

#include <algorithm>

namespace platform::audio {

MixerStream::MixerStream(ClipMixer &mixer, const QAudioFormat &format)
    : m_mixer(mixer), m_format(format)
{
    open(QIODevice::ReadOnly);
}

QAudioFormat MixerStream::clipFormat()
{
    QAudioFormat format;
    format.setSampleRate(PcmClip::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

qint64 MixerStream::readData(char *data, qint64 maxlen)
{
    const int frameBytes = m_format.bytesPerFrame();
    // Whole frames only: with 4-byte frames, a maxlen of 10 gives 2 frames and a return of 8.
    const qint64 frames = frameBytes > 0 ? maxlen / frameBytes : 0;
    // Nothing sounds: nothing is handed over, so no silence queues up in the
    // device ahead of the next clip.
    if (frames <= 0 || m_mixer.isIdle())
        return 0;
    if (m_format == clipFormat())
        m_mixer.render(reinterpret_cast<std::int16_t *>(data), frames);
    else
        convertInto(data, frames);
    return frames * frameBytes;
}

qint64 MixerStream::sourceIndex(qint64 outputFrame) const
{
    // Computed from the running total, not per block, so rounding down never adds up to drift.
    return outputFrame * PcmClip::kSampleRate / std::max(1, m_format.sampleRate());
}

void MixerStream::convertInto(char *data, qint64 frames)
{
    // m_scratch[0] is the last frame rendered before this block.
    const qint64 lastNeeded = sourceIndex(m_produced + frames - 1);
    // At twice the clips' rate, a first block of 3 needs source frames 0, 0, 1 and renders 2; the
    // next needs 1, 2, 2, renders 1 and finds frame 1 in m_scratch[0].
    const qint64 toRender = std::max<qint64>(0, lastNeeded + 1 - m_rendered);
    m_scratch.resize(size_t(toRender + 1));
    m_scratch[0] = m_last;
    m_mixer.render(m_scratch.data() + 1, toRender);
    const qint64 base = m_rendered - 1;
    const int channels = std::max(1, m_format.channelCount());
    const int sampleBytes = m_format.bytesPerSample();
    char *out = data;
    for (qint64 k = 0; k < frames; ++k) {
        const std::int16_t sample = m_scratch[size_t(sourceIndex(m_produced + k) - base)];
        for (int c = 0; c < channels; ++c, out += sampleBytes)
            writeSample(out, sample);
    }
    m_produced += frames;
    m_rendered += toRender;
    m_last = m_scratch.back();
}

void MixerStream::writeSample(char *out, std::int16_t sample) const
{
    // 8-bit samples are unsigned around 128: -32768 becomes 0 and 32767 becomes 255.
    switch (m_format.sampleFormat()) {
    case QAudioFormat::UInt8:
        *reinterpret_cast<quint8 *>(out) = quint8((sample >> 8) + 128);
        break;
    case QAudioFormat::Int32:
        *reinterpret_cast<qint32 *>(out) = qint32(sample) << 16;
        break;
    case QAudioFormat::Float:
        *reinterpret_cast<float *>(out) = float(sample) / 32768.0f;
        break;
    default:
        *reinterpret_cast<qint16 *>(out) = sample;
        break;
    }
}

} // namespace platform::audio

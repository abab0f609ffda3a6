#pragma once

#include "platform/audio/ClipMixer.h"

#include <QAudioFormat>
#include <QIODevice>

#include <vector>

namespace platform::audio {

// The mixer as a sound device's pull source, in the device's format: the
// clips' own format (PcmClip's) where the device takes it, else each frame
// repeated or skipped to the device's rate and copied to its channels.
// Never runs dry: where nothing sounds it reads silence.
class MixerStream final : public QIODevice
{
public:
    MixerStream(ClipMixer &mixer, const QAudioFormat &format);

    // The format clips are kept and mixed in.
    static QAudioFormat clipFormat();

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxlen) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 sourceIndex(qint64 outputFrame) const;
    void convertInto(char *data, qint64 frames);
    void writeSample(char *out, std::int16_t sample) const;

    ClipMixer &m_mixer;
    const QAudioFormat m_format;
    std::vector<std::int16_t> m_scratch;
    qint64 m_produced = 0; // device frames handed out
    qint64 m_rendered = 0; // mixer frames taken
    std::int16_t m_last = 0;
};

} // namespace platform::audio

#include "platform/audio/SoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QIODevice>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

Q_LOGGING_CATEGORY(lcSoundOutput, "kova.audio.output")

namespace platform::audio {

namespace {

QAudioFormat clipFormat()
{
    QAudioFormat format;
    format.setSampleRate(PcmClip::kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// The mixer as the sound device's pull source, in the device's format: the
// clips' own format where the device takes it, else each frame repeated or
// skipped to the device's rate and channels.
class MixerStream final : public QIODevice
{
public:
    MixerStream(ClipMixer &mixer, const QAudioFormat &format)
        : m_mixer(mixer), m_format(format)
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxlen) override
    {
        const int frameBytes = m_format.bytesPerFrame();
        const qint64 frames = frameBytes > 0 ? maxlen / frameBytes : 0;
        if (frames <= 0)
            return 0;
        if (m_format == clipFormat()) {
            m_mixer.render(reinterpret_cast<std::int16_t *>(data), frames);
            return frames * frameBytes;
        }
        convertInto(data, frames);
        return frames * frameBytes;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 sourceIndex(qint64 outputFrame) const
    {
        return outputFrame * PcmClip::kSampleRate / std::max(1, m_format.sampleRate());
    }

    void convertInto(char *data, qint64 frames)
    {
        // m_scratch[0] is the last frame rendered before this block.
        const qint64 lastNeeded = sourceIndex(m_produced + frames - 1);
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

    void writeSample(char *out, std::int16_t sample) const
    {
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

    ClipMixer &m_mixer;
    const QAudioFormat m_format;
    std::vector<std::int16_t> m_scratch;
    qint64 m_produced = 0; // device frames handed out
    qint64 m_rendered = 0; // mixer frames taken
    std::int16_t m_last = 0;
};

} // namespace

// Lives on the output thread: the sound device's sink, or the silent pacer.
class SoundOutputWorker final : public QObject
{
public:
    SoundOutputWorker(ClipMixer &mixer, std::atomic<bool> &reachesDevice)
        : m_mixer(mixer), m_reachesDevice(reachesDevice)
    {
    }

    void open()
    {
        m_pacer = new QTimer(this);
        m_pacer->setInterval(20);
        connect(m_pacer, &QTimer::timeout, this, [this] { paceSilently(); });
        m_idleCheck = new QTimer(this);
        m_idleCheck->setInterval(3000);
        connect(m_idleCheck, &QTimer::timeout, this, [this] { suspendWhenIdle(); });

        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            qCInfo(lcSoundOutput) << "no sound device: clips play silently";
            return;
        }
        QAudioFormat format = clipFormat();
        if (!device.isFormatSupported(format))
            format = device.preferredFormat();
        m_stream = new MixerStream(m_mixer, format);
        m_stream->setParent(this);
        m_sink = new QAudioSink(device, format, this);
        connect(m_sink, &QAudioSink::stateChanged, this, [this](QAudio::State) {
            if (m_sink && m_sink->error() != QAudio::NoError && m_sink->error() != QAudio::UnderrunError)
                fallBackToSilence();
        });
        m_sink->start(m_stream);
        if (m_sink->error() != QAudio::NoError) {
            fallBackToSilence();
            return;
        }
        m_reachesDevice = true;
        m_idleCheck->start();
    }

    // A voice started while none sounded.
    void wakeUp()
    {
        if (m_sink) {
            if (m_sink->state() == QAudio::SuspendedState)
                m_sink->resume();
            m_idleCheck->start();
            return;
        }
        if (m_pacer && !m_pacer->isActive()) {
            m_clock.start();
            m_paced = 0;
            m_pacer->start();
        }
    }

private:
    void fallBackToSilence()
    {
        qCWarning(lcSoundOutput) << "the sound device failed:" << (m_sink ? int(m_sink->error()) : -1)
                                 << "- clips play silently";
        m_reachesDevice = false;
        if (m_sink) {
            m_sink->disconnect(this);
            m_sink->stop();
            m_sink->deleteLater();
            m_sink = nullptr;
        }
        wakeUp();
    }

    void suspendWhenIdle()
    {
        if (m_sink && m_mixer.isIdle() && m_sink->state() != QAudio::SuspendedState) {
            m_sink->suspend();
            m_idleCheck->stop();
        }
    }

    // Without a device, frames are taken at the pace they would be heard.
    void paceSilently()
    {
        const qint64 due = m_clock.elapsed() * PcmClip::kSampleRate / 1000;
        const qint64 frames = due - m_paced;
        if (frames > 0) {
            m_silence.resize(size_t(frames));
            m_mixer.render(m_silence.data(), frames);
            m_paced = due;
        }
        if (m_mixer.isIdle())
            m_pacer->stop();
    }

    ClipMixer &m_mixer;
    std::atomic<bool> &m_reachesDevice;
    QPointer<QAudioSink> m_sink;
    MixerStream *m_stream = nullptr;
    QTimer *m_pacer = nullptr;
    QTimer *m_idleCheck = nullptr;
    QElapsedTimer m_clock;
    qint64 m_paced = 0;
    std::vector<std::int16_t> m_silence;
};

SoundOutput &SoundOutput::shared()
{
    // Never destroyed: the thread may outlive every static destructor.
    static SoundOutput *output = new SoundOutput;
    return *output;
}

SoundOutput::SoundOutput()
{
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("kova-sound-output"));
    m_worker = new SoundOutputWorker(m_mixer, m_reachesDevice);
    m_worker->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    QPointer<SoundOutputWorker> worker = m_worker;
    m_mixer.setWakeUp([worker] {
        if (worker)
            QMetaObject::invokeMethod(worker, [worker] { if (worker) worker->wakeUp(); }, Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(m_worker, [worker] { if (worker) worker->open(); }, Qt::QueuedConnection);
    if (QCoreApplication::instance())
        qAddPostRoutine([] { SoundOutput::shared().shutDown(); });
}

bool SoundOutput::reachesDevice() const
{
    return m_reachesDevice;
}

void SoundOutput::shutDown(int msecs)
{
    if (!m_thread || !m_thread->isRunning())
        return;
    m_mixer.setWakeUp(nullptr);
    m_thread->quit();
    if (!m_thread->wait(msecs))
        qCWarning(lcSoundOutput) << "the sound output did not end in" << msecs << "ms";
}

} // namespace platform::audio

#include "platform/audio/SoundOutput.h"

#include "platform/audio/MixerStream.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QPointer>
#include <QTimer>

#include <vector>

Q_LOGGING_CATEGORY(lcSoundOutput, "kova.audio.output")

namespace {
constexpr qint64 kBufferMicroseconds = 150'000;
} // namespace

namespace platform::audio {

// Lives on the output thread: the sound device's sink, or the silent pacer.
class SoundOutputWorker final : public QObject
{
public:
    explicit SoundOutputWorker(ClipMixer &mixer)
        : m_mixer(mixer)
    {
    }
    ~SoundOutputWorker() override
    {
        // The sink goes before the stream it pulls from (children would go
        // in the order they were made, the stream first).
        if (m_sink) {
            m_sink->disconnect(this);
            m_sink->stop();
            delete m_sink;
        }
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
        QAudioFormat format = MixerStream::clipFormat();
        if (!device.isFormatSupported(format))
            format = device.preferredFormat();
        m_stream = new MixerStream(m_mixer, format);
        m_stream->setParent(this);
        m_sink = new QAudioSink(device, format, this);
        // How far the output runs ahead of what is heard: a cue that follows
        // another (or the loop) is heard this much after it starts.
        m_sink->setBufferSize(format.bytesForDuration(kBufferMicroseconds));
        // Queued: the sink is not stopped from inside its own signal.
        connect(
            m_sink, &QAudioSink::stateChanged, this,
            [this](QAudio::State) {
                if (m_sink && m_sink->error() != QAudio::NoError && m_sink->error() != QAudio::UnderrunError)
                    fallBackToSilence();
            },
            Qt::QueuedConnection);
        m_sink->start(m_stream);
        if (m_sink->error() != QAudio::NoError) {
            fallBackToSilence();
            return;
        }
        m_idleCheck->start();
    }

    // A voice started while none sounded.
    void wakeUp()
    {
        if (m_sink) {
            if (m_sink->state() == QAudio::SuspendedState)
                m_sink->resume();
            // A sink that found nothing to read waits to be told.
            emit m_stream->readyRead();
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
    auto *made = new SoundOutputWorker(m_mixer);
    made->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, made, &QObject::deleteLater);
    m_thread->start();
    QPointer<SoundOutputWorker> worker = made;
    m_mixer.setWakeUp([worker] {
        if (worker)
            QMetaObject::invokeMethod(worker, [worker] { if (worker) worker->wakeUp(); }, Qt::QueuedConnection);
    });
    QMetaObject::invokeMethod(made, [worker] { if (worker) worker->open(); }, Qt::QueuedConnection);
    if (QCoreApplication::instance())
        qAddPostRoutine([] { SoundOutput::shared().shutDown(); });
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

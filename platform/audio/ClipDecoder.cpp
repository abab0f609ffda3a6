/*
 * Decodes queued sound files to PCM on a worker thread and answers every waiting caller from the
 * main thread. A request is served from the cache, joined to a queued one for the same file, or
 * appended; startNext() posts the head of the queue to the worker and starts a timer. The worker
 * collects buffers and posts one result back to finished(), which caches the clip, starts the next
 * file and runs the callbacks. Tokens tie results and timeouts to the file in progress. Queue and
 * cache are touched on the main thread alone, so they have no lock.
 */
#include "platform/audio/ClipDecoder.h"

#include "platform/audio/MixerStream.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/FreedMemory.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QUrl>

Q_LOGGING_CATEGORY(lcClipDecoder, "kova.audio.decoder")

namespace platform::audio {

// Lives on a decoding thread; decodes one file at a time, each with a
// decoder of its own, and hands each result to the main thread.
class ClipDecodeWorker final : public QObject
{
public:
    void decode(const QString &path, quint64 token,
                const std::shared_ptr<std::function<void(const QString &)>> &beforeDecoding)
    {
        // The hook runs after the time limit has started, so blocking in it leads to a timeout
        // just as a stuck decoder would.
        if (beforeDecoding && *beforeDecoding)
            (*beforeDecoding)(path);
        // Made here and not in a constructor, so that the decoder belongs to the decoding thread.
        // hand() discards it, so the next file gets a new one.
        if (!m_decoder)
            makeDecoder();
        m_token = token;
        m_pcm = QByteArray();
        m_decoder->stop();
        m_decoder->setSource(QUrl::fromLocalFile(path));
        m_decoder->start();
    }

private:
    void makeDecoder()
    {
        m_decoder = new QAudioDecoder(this);
        m_decoder->setAudioFormat(MixerStream::clipFormat());
        connect(m_decoder, &QAudioDecoder::bufferReady, this, [this] {
            const QAudioBuffer buffer = m_decoder->read();
            if (m_token == 0 || !buffer.isValid())
                return;
            // A PcmClip carries no format of its own: samples in another format would later be
            // played as if they were clip frames.
            if (buffer.format() != MixerStream::clipFormat()) {
                fail(QStringLiteral("the decoder gave another format"));
                return;
            }
            m_pcm.append(buffer.constData<char>(), buffer.byteCount());
        });
        connect(m_decoder, &QAudioDecoder::finished, this, [this] {
            if (m_token == 0)
                return;
            auto clip = std::make_shared<PcmClip>();
            clip->samples = std::exchange(m_pcm, QByteArray());
            hand(clip, Error());
        });
        connect(m_decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this,
                [this](QAudioDecoder::Error) { fail(m_decoder->errorString()); });
    }

    void fail(const QString &reason)
    {
        if (m_token == 0)
            return;
        hand(nullptr, Error::make(ClipDecoder::kErrorDomain, ClipDecoder::kErrorUndecodable, reason));
    }

    // Ends the current file exactly once. Clearing m_token first makes any further signal from the
    // decoder return early instead of handing over a second result.
    void hand(const PcmClipPtr &clip, const Error &error)
    {
        const quint64 token = std::exchange(m_token, 0);
        m_pcm = QByteArray();
        // Clips are decoded now and then: the pipeline goes after each one
        // rather than holding its memory between them.
        if (m_decoder) {
            m_decoder->disconnect(this);
            m_decoder->stop();
            // This usually runs inside a signal of the decoder itself, so deleting it directly
            // would destroy the sender in the middle of its emission.
            m_decoder->deleteLater();
            m_decoder = nullptr;
            returnFreedMemorySoon();
        }
        Dispatch::runOnMainThread([token, clip, error] { ClipDecoder::shared().finished(token, clip, error); });
    }

    QAudioDecoder *m_decoder = nullptr;
    quint64 m_token = 0;
    QByteArray m_pcm;
};

ClipDecoder &ClipDecoder::shared()
{
    static ClipDecoder *decoder = new ClipDecoder;
    return *decoder;
}

// Requests are matched by absolute path, so two spellings of one relative path share a decode. The
// file in progress stays at the head of the queue, so a request arriving during its decoding joins
// it too.
void ClipDecoder::decode(const QString &path, Done done)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    if (const PcmClipPtr clip = cached(key)) {
        if (done)
            done(clip, Error());
        return;
    }
    for (Pending &pending : m_queue) {
        if (pending.path == key) {
            pending.waiting.append(std::move(done));
            return;
        }
    }
    m_queue.append({key, {std::move(done)}});
    // A nonzero token means a file is in progress; finished() will then start this one in its
    // turn.
    if (m_token == 0)
        startNext();
}

// A hit moves the clip to the end of the order, so eviction takes the least recently used clip
// first.
PcmClipPtr ClipDecoder::cached(const QString &path)
{
    const QString key = QFileInfo(path).absoluteFilePath();
    const PcmClipPtr clip = m_cache.value(key);
    if (clip) {
        m_cacheOrder.removeOne(key);
        m_cacheOrder.append(key);
    }
    return clip;
}

// Evicts from the oldest end until the total fits. At 2 bytes a frame and 22,050 frames a second,
// the default 4,194,304 bytes hold about 95 seconds of sound. A clip larger than the whole limit
// pushes out everything, itself included; players that hold an evicted clip keep it alive.
void ClipDecoder::setCacheLimitBytes(qint64 bytes)
{
    m_cacheLimitBytes = bytes;
    while (m_cacheBytes > m_cacheLimitBytes && !m_cacheOrder.isEmpty()) {
        const PcmClipPtr evicted = m_cache.take(m_cacheOrder.takeFirst());
        m_cacheBytes -= evicted ? evicted->samples.size() : 0;
    }
}

void ClipDecoder::clearCache()
{
    m_cache.clear();
    m_cacheOrder.clear();
    m_cacheBytes = 0;
}

void ClipDecoder::setBeforeDecodingForTesting(std::function<void(const QString &)> hook)
{
    m_beforeDecoding = hook ? std::make_shared<std::function<void(const QString &)>>(std::move(hook)) : nullptr;
}

// Runs before each file but builds a thread only when there is none: at first use and after
// timedOut() has dropped the last one. The timer is made once and serves every thread.
void ClipDecoder::ensureWorker()
{
    if (m_worker)
        return;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("kova-clip-decoder"));
    m_worker = new ClipDecodeWorker;
    m_worker->moveToThread(m_thread);
    QObject::connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    static bool hooked = false;
    if (!hooked && QCoreApplication::instance()) {
        hooked = true;
        // The thread in service ends with the application; one left behind
        // stuck is not waited for.
        qAddPostRoutine([] {
            ClipDecoder &decoder = ClipDecoder::shared();
            if (decoder.m_thread) {
                decoder.m_thread->quit();
                decoder.m_thread->wait(QDeadlineTimer(1000));
            }
        });
    }
    if (!m_limit) {
        m_limit = new QTimer;
        m_limit->setSingleShot(true);
        QObject::connect(m_limit, &QTimer::timeout, [this] { timedOut(m_token); });
    }
}

void ClipDecoder::startNext()
{
    if (m_queue.isEmpty())
        return;
    ensureWorker();
    // Tokens count up and are not reused, so an answer from an abandoned thread cannot match a
    // later file.
    const quint64 token = m_token = ++m_lastToken;
    const QString path = m_queue.first().path;
    QPointer<ClipDecodeWorker> worker = m_worker;
    QMetaObject::invokeMethod(
        m_worker,
        [worker, path, token, hook = m_beforeDecoding] {
            if (worker)
                worker->decode(path, token, hook);
        },
        Qt::QueuedConnection);
    m_limit->start(m_timeLimitMsecs);
}

void ClipDecoder::finished(quint64 token, const PcmClipPtr &clip, const Error &error)
{
    // A late answer of a thread left behind, or of a file already failed.
    if (token == 0 || token != m_token || m_queue.isEmpty())
        return;
    m_limit->stop();
    m_token = 0;
    const Pending done = m_queue.takeFirst();
    if (clip)
        remember(done.path, clip);
    else
        qCWarning(lcClipDecoder) << "cannot decode" << QFileInfo(done.path).fileName() << ":" << error.description;
    // The next file starts before the callbacks run, because a callback may call decode(). With
    // m_token still 0, that call would start the head of the queue and a startNext() after the
    // loop would start it again.
    startNext();
    for (const Done &callback : done.waiting) {
        if (callback)
            callback(clip, error);
    }
}

void ClipDecoder::timedOut(quint64 token)
{
    if (token == 0 || token != m_token || m_queue.isEmpty())
        return;
    const QString path = m_queue.first().path;
    qCWarning(lcClipDecoder) << "decoding" << QFileInfo(path).fileName() << "did not finish in" << m_timeLimitMsecs
                             << "ms; its thread is left behind";
    // The thread may be stuck for good: it is asked to end and never waited
    // for, and the next file goes to a new one.
    m_thread->quit();
    // Dropped before finished() is called: its startNext() then builds a new worker instead of
    // queuing the next file behind the stuck call.
    m_thread = nullptr;
    m_worker = nullptr;
    ++m_abandoned;
    finished(token, nullptr,
             Error::make(kErrorDomain, kErrorTimedOut,
                         QStringLiteral("Decoding did not finish in %1 ms.").arg(m_timeLimitMsecs)));
}

// A path already cached is left alone, or its bytes and its place in the order would be counted
// twice. Setting the unchanged limit again does the evicting.
void ClipDecoder::remember(const QString &path, const PcmClipPtr &clip)
{
    if (m_cache.contains(path))
        return;
    m_cache.insert(path, clip);
    m_cacheOrder.append(path);
    m_cacheBytes += clip->samples.size();
    setCacheLimitBytes(m_cacheLimitBytes);
}

} // namespace platform::audio

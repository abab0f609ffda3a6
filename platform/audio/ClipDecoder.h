#pragma once

#include "platform/audio/ClipMixer.h"
#include "platform/foundation/Error.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QThread;
class QTimer;

namespace platform::audio {

class ClipDecodeWorker;

// Turns sound files into PcmClips, one file at a time, on a thread of its
// own: building and tearing down a decoding pipeline never happens on the
// main thread. A file that takes longer than the time limit fails with a
// logged error; its thread is left behind (a stuck pipeline call cannot be
// cut short) and the next file goes to a fresh one. Recently decoded clips
// stay in a cache of limited size. Main thread only.
class ClipDecoder
{
public:
    using Done = std::function<void(const PcmClipPtr &clip, const Error &error)>;

    static ClipDecoder &shared();

    // Calls `done` on the main thread with the clip or the error: at once
    // when the clip is in the cache, else from the event loop.
    void decode(const QString &path, Done done);
    // The cached clip of `path`, without decoding.
    PcmClipPtr cached(const QString &path);

    int timeLimitMsecs() const { return m_timeLimitMsecs; }
    void setTimeLimitMsecs(int msecs) { m_timeLimitMsecs = msecs; }
    qint64 cacheLimitBytes() const { return m_cacheLimitBytes; }
    void setCacheLimitBytes(qint64 bytes);
    void clearCache();

    // Tests: runs on the decoding thread before each file is decoded (to
    // hold it there as a stuck pipeline would).
    void setBeforeDecodingForTesting(std::function<void(const QString &path)> hook);
    // How many decoding threads were left behind stuck.
    int abandonedThreads() const { return m_abandoned; }

    static inline const QString kErrorDomain = QStringLiteral("ClipDecoderErrorDomain");
    static constexpr int kErrorTimedOut = 1;
    static constexpr int kErrorUndecodable = 2;

private:
    friend class ClipDecodeWorker;
    ClipDecoder() = default;
    ~ClipDecoder() = delete; // its threads may outlive every static destructor

    struct Pending
    {
        QString path;
        QList<Done> waiting;
    };

    void startNext();
    void finished(quint64 token, const PcmClipPtr &clip, const Error &error);
    void timedOut(quint64 token);
    void ensureWorker();
    void remember(const QString &path, const PcmClipPtr &clip);

    int m_timeLimitMsecs = 5000;
    qint64 m_cacheLimitBytes = 4 * 1024 * 1024;
    QList<Pending> m_queue; // the first is being decoded while m_token != 0
    quint64 m_token = 0;
    quint64 m_lastToken = 0;
    QThread *m_thread = nullptr;
    ClipDecodeWorker *m_worker = nullptr;
    QTimer *m_limit = nullptr;
    int m_abandoned = 0;
    std::shared_ptr<std::function<void(const QString &)>> m_beforeDecoding;

    // Most recently used last.
    QList<QString> m_cacheOrder;
    QHash<QString, PcmClipPtr> m_cache;
    qint64 m_cacheBytes = 0;
};

} // namespace platform::audio

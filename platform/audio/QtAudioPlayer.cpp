#include "platform/audio/QtAudioPlayer.h"

#include "platform/audio/MediaThread.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/FreedMemory.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QThread>

#include <algorithm>
#include <utility>

namespace platform::audio {

// The media player side of a QtAudioPlayer; lives and is called on the
// media thread only.
class StreamBackend final : public QObject
{
public:
    explicit StreamBackend(std::weak_ptr<QtAudioPlayer> owner)
        : m_owner(std::move(owner))
    {
    }

    void make(const QUrl &url, float volume, int loopsToPlay)
    {
        m_player = new QMediaPlayer(parent());
        m_player->setAudioOutput(new QAudioOutput(m_player));
        m_player->audioOutput()->setVolume(volume);
        setLoops(loopsToPlay);
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            if (status != QMediaPlayer::EndOfMedia)
                return;
            if (m_loops < 0 || m_loopsPlayed < m_loops) {
                ++m_loopsPlayed;
                m_player->play();   // from a stopped player: from the start
                return;
            }
            m_loopsPlayed = 0;
            tell([generation = generation](QtAudioPlayer &owner) { owner.reachedEnd(generation); });
        });
        connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error code, const QString &text) {
            if (code != QMediaPlayer::NoError)
                tell([generation = generation, error = Error::make(kAudioPlayerErrorDomain, int(code), text)](
                         QtAudioPlayer &owner) { owner.failed(generation, error); });
        });
        connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 msecs) {
            tell([msecs](QtAudioPlayer &owner) { owner.m_position = msecs / 1000.0; });
        });
        connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 msecs) {
            tell([msecs](QtAudioPlayer &owner) { owner.m_duration = msecs / 1000.0; });
        });
        m_player->setSource(url);
    }

    // The media player goes, and this backend with it. (A player kept for
    // the next song would hold its pipeline's memory all the while.)
    void release()
    {
        if (m_player) {
            m_player->disconnect(this);
            m_player->stop();
            delete m_player;
            m_player = nullptr;
            returnFreedMemorySoon();
        }
        delete this;
    }

    QMediaPlayer *player() const { return m_player; }
    // The play the owner counts at; set with each play.
    quint64 generation = 0;
    // Plays after the first, -1 for ever. Counted here rather than left to
    // QMediaPlayer::setLoops, whose seek at the end of a stream now and then
    // never restarts the pipeline: the player then neither plays nor ends.
    // Loops set again are counted from the pass playing now.
    void setLoops(int loopsToPlay)
    {
        m_loops = loopsToPlay;
        m_loopsPlayed = 0;
    }

    // `afresh` for a play after a stop: its loops are counted from it, not
    // from the passes played before the stop (a resume after a pause goes
    // on with them).
    void startPlaying(quint64 playGeneration, bool afresh)
    {
        generation = playGeneration;
        if (afresh)
            m_loopsPlayed = 0;
        if (m_player)
            m_player->play();
    }

private:
    int m_loops = 0;
    int m_loopsPlayed = 0;

    void tell(std::function<void(QtAudioPlayer &)> update)
    {
        Dispatch::runOnMainThread([owner = m_owner, update = std::move(update)] {
            if (const auto alive = owner.lock())
                update(*alive);
        });
    }

    std::weak_ptr<QtAudioPlayer> m_owner;
    QMediaPlayer *m_player = nullptr;
};

std::shared_ptr<QtAudioPlayer> QtAudioPlayer::create(const QUrl &url, Error *error)
{
    if (!isReadableLocalFile(url, error))
        return nullptr;
    return std::shared_ptr<QtAudioPlayer>(new QtAudioPlayer(url));
}

QtAudioPlayer::QtAudioPlayer(const QUrl &url)
    : m_url(url)
{
}

QtAudioPlayer::~QtAudioPlayer()
{
    m_delegate = nullptr;
    m_stuckObservation.reset();
    if (m_backend && m_thread)
        m_thread->run(QStringLiteral("release a media player"), [backend = m_backend] { backend->release(); });
}

void QtAudioPlayer::run(const QString &what, std::function<void(StreamBackend &)> work)
{
    if (!m_backend || !m_thread)
        return;
    m_thread->run(what, [backend = m_backend, work = std::move(work)] { work(*backend); });
}

bool QtAudioPlayer::prepareToPlay()
{
    if (m_backend)
        return !m_failed;
    m_thread = MediaThread::shared();
    m_backend = new StreamBackend(weak_from_this());
    m_backend->moveToThread(m_thread->context()->thread());
    std::weak_ptr<QtAudioPlayer> weak = weak_from_this();
    m_stuckObservation = m_thread->observeStuck([weak] {
        if (const auto player = weak.lock())
            player->failed(player->m_generation,
                           Error::make(kAudioPlayerErrorDomain, -1, QStringLiteral("The media player stopped answering.")));
    });
    const QUrl url = m_url;
    const float volume = m_volume;
    const int loops = m_loops;
    QObject *context = m_thread->context();
    m_thread->run(QStringLiteral("open %1").arg(QFileInfo(url.toLocalFile()).fileName()),
                  [backend = m_backend, context, url, volume, loops] {
                      backend->setParent(context);
                      backend->make(url, volume, loops);
                  });
    return true;
}

bool QtAudioPlayer::play()
{
    prepareToPlay();
    if (m_failed)
        return false;
    m_playing = true;
    const quint64 generation = ++m_generation;
    const bool afresh = std::exchange(m_stopped, false);
    run(QStringLiteral("play"), [generation, afresh](StreamBackend &backend) { backend.startPlaying(generation, afresh); });
    return true;
}

void QtAudioPlayer::pause()
{
    m_playing = false;
    run(QStringLiteral("pause"), [](StreamBackend &backend) {
        if (backend.player())
            backend.player()->pause();
    });
}

void QtAudioPlayer::stop()
{
    // QMediaPlayer::stop() rewinds; the contract keeps the position.
    pause();
    m_stopped = true;
}

void QtAudioPlayer::setVolume(float volume)
{
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    run(QStringLiteral("volume"), [volume = m_volume](StreamBackend &backend) {
        if (backend.player())
            backend.player()->audioOutput()->setVolume(volume);
    });
}

void QtAudioPlayer::setNumberOfLoops(int loops)
{
    m_loops = loops;
    run(QStringLiteral("loops"), [loops](StreamBackend &backend) { backend.setLoops(loops); });
}

void QtAudioPlayer::setCurrentTime(double seconds)
{
    // Before the media player is asked for there is nothing to seek in.
    if (!m_backend)
        return;
    m_position = std::max(0.0, seconds);
    run(QStringLiteral("seek"), [msecs = qint64(m_position * 1000.0)](StreamBackend &backend) {
        if (backend.player())
            backend.player()->setPosition(msecs);
    });
}

void QtAudioPlayer::reachedEnd(quint64 generation)
{
    if (generation != m_generation || !m_playing)
        return;
    m_playing = false;
    if (m_delegate)
        m_delegate->audioPlayerDidFinishPlaying(*this, true);
}

void QtAudioPlayer::failed(quint64 generation, const Error &error)
{
    if (generation != m_generation || m_failed)
        return;
    m_failed = true;
    m_playing = false;
    if (m_delegate)
        m_delegate->audioPlayerDecodeErrorDidOccur(*this, error);
}

} // namespace platform::audio

#include "app/services/coaching/VideoPlayer.h"

#include "platform/app/Application.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/AudioSession.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/video/ChromaKeyFilter.h"
#include "platform/video/VideoOverlayView.h"

#include <QAbstractButton>
#include <QWidget>

namespace {

// The keying values the trainer videos were filmed and tuned for.
constexpr platform::video::ChromaKey kTrainerVideoKey{0.15f, 0.3f, 0.0f, 1.0f, 0.0f};

VideoPlayer::OverlayHostSource &overlayHostSource()
{
    static VideoPlayer::OverlayHostSource source;
    return source;
}

} // namespace

void VideoPlayer::setOverlayHostSource(OverlayHostSource source)
{
    overlayHostSource() = std::move(source);
}

bool VideoPlayer::enbleTrainerVideo()
{
    return true;
}

std::shared_ptr<VideoPlayer> VideoPlayer::playVideo(const QUrl &url, QWidget *hostView,
                                                    std::weak_ptr<VideoPlayerDelegate> delegate,
                                                    bool enableSkip)
{
    if (url.isEmpty())
        return nullptr;
    auto player = create();
    const OverlayHostSource &source = overlayHostSource();
    if (QWidget *host = hostView ? hostView : source ? source() : nullptr)
        player->m_view->attachTo(host);
    player->setDelegate(std::move(delegate));
    player->setEnableSkip(enableSkip);
    player->playVideoWithUrl(url);
    return player;
}

std::shared_ptr<VideoPlayer> VideoPlayer::create()
{
    std::shared_ptr<VideoPlayer> player(new VideoPlayer);
    player->observeBackground();
    return player;
}

VideoPlayer::VideoPlayer()
    : m_view(new platform::video::VideoOverlayView)
{
    m_view->setSkipEnabled(false);
    QObject::connect(m_view->skipButton(), &QAbstractButton::clicked, m_view, [this] { skipVideo(); });
}

VideoPlayer::~VideoPlayer()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    stop();
    if (m_view) {
        m_view->skipButton()->disconnect();
        m_view->detach();
        // Later: the player may go away inside the skip button's own click.
        m_view->deleteLater();
    }
}

void VideoPlayer::observeBackground()
{
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::kApplicationDidEnterBackgroundNotification,
        [this](const platform::Notification &) { appDidEnterBackground(); });
}

QWidget *VideoPlayer::view() const
{
    return m_view;
}

void VideoPlayer::setEnableSkip(bool enableSkip)
{
    m_enableSkip = enableSkip;
    if (m_view)
        m_view->setSkipEnabled(enableSkip);
}

void VideoPlayer::playVideoWithUrl(const QUrl &url)
{
    // Kept alive across the start: an end reported at once may make the
    // delegate drop the player.
    const auto keepAlive = shared_from_this();
    m_url = url;
    m_isPlaying = true;
    playAudio();
    startPicture();
}

void VideoPlayer::playAudio()
{
    // Without a sound device, or with a file whose sound cannot be played,
    // the picture still plays.
    m_audioPlayer = platform::audio::createAudioPlayer(m_url);
    if (m_audioPlayer) {
        m_audioPlayer->setDelegate(this);
        m_audioPlayer->play();
    }
}

void VideoPlayer::startPicture()
{
    // The whole pipeline is connected before decoding starts: a movie that
    // cannot be decoded may report its end from inside startProcessing, and
    // the delegate told of it may stop this player there and then.
    const auto filter = std::make_shared<platform::video::ChromaKeyFilter>(kTrainerVideoKey);
    const auto movie = platform::video::createMovie(m_url);
    m_filter = filter;
    m_movie = movie;
    if (m_view)
        filter->addTarget(m_view->frameTarget());
    movie->setDelegate(weak_from_this());
    movie->addTarget(filter);
    movie->startProcessing();
}

void VideoPlayer::stop()
{
    m_delegate.reset();
    if (m_audioPlayer)
        m_audioPlayer->pause();
    releasePicture();
    releaseSound();
    m_isPlaying = false;
}

void VideoPlayer::releasePicture()
{
    if (m_movie) {
        m_movie->setDelegate({});
        m_movie->cancelProcessing();
        m_movie->removeAllTargets();
    }
    if (m_filter)
        m_filter->removeAllTargets();
    m_movie.reset();
    m_filter.reset();
}

void VideoPlayer::releaseSound()
{
    if (m_audioPlayer)
        m_audioPlayer->setDelegate(nullptr);
    m_audioPlayer.reset();
}

void VideoPlayer::releaseSoundLater()
{
    platform::Dispatch::runOnMainThread([weak = weak_from_this(), sound = m_audioPlayer] {
        if (const auto self = weak.lock(); self && self->m_audioPlayer == sound)
            self->releaseSound();
    });
}

void VideoPlayer::audioPlayerDidFinishPlaying(platform::audio::AudioPlayer &, bool)
{
    releaseSoundLater();
}

void VideoPlayer::audioPlayerDecodeErrorDidOccur(platform::audio::AudioPlayer &, const platform::Error &)
{
    releaseSoundLater();
}

void VideoPlayer::stopPlay()
{
    removeViewFromHost();
    stop();
}

void VideoPlayer::removeViewFromHost()
{
    if (m_view)
        m_view->detach();
}

void VideoPlayer::didCompletePlayingMovie(platform::video::MovieSource &)
{
    // The delegate may drop the player while it is told.
    const auto keepAlive = shared_from_this();
    platform::Dispatch::runOnMainThreadAndWait([this] {
        platform::audio::AudioSession::sharedInstance().setActive(false);
        removeViewFromHost();
        if (const auto delegate = m_delegate.lock())
            delegate->didCompletePlayback(*this);
        // Nothing more to decode; the sound may still be playing its last
        // moments.
        releasePicture();
        if (m_audioPlayer && !m_audioPlayer->isPlaying())
            releaseSound();
    });
}

void VideoPlayer::skipVideo()
{
    const auto keepAlive = shared_from_this();
    willSkipPlayingMovie();
    stop();
}

void VideoPlayer::willSkipPlayingMovie()
{
    platform::Dispatch::runOnMainThreadAndWait([this] {
        removeViewFromHost();
        if (const auto delegate = m_delegate.lock())
            delegate->willSkipPlayback(*this);
    });
}

void VideoPlayer::appDidEnterBackground()
{
    stopPlay();
}

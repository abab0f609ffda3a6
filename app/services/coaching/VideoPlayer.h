#pragma once

#include "app/services/coaching/VideoPlayerDelegate.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/video/MovieSource.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace platform::video {
class ChromaKeyFilter;
class VideoOverlayView;
}

// Shows a green-screen trainer video over a screen: the green is keyed out so
// the trainer stands on the screen underneath, and the sound of the same file
// plays alongside. One player per video; the caller keeps the player and the
// player removes its own view. Main thread only; the delegate is told on the
// main thread even when the decoder ends on its own thread.
//
// What plays is held only while it plays: when the picture has played to
// its end the decoder and the key filter are released, and the sound player
// once the sound has ended too (each a decoder of the whole file, with its
// threads), while the player itself stays with its caller.
class VideoPlayer final : public platform::video::MovieSourceDelegate,
                          private platform::audio::AudioPlayerDelegate,
                          public std::enable_shared_from_this<VideoPlayer>
{
public:
    // Whether trainer videos are shown at all in this edition.
    static bool enbleTrainerVideo();

    // A new player already playing `url` over `hostView` (when null, the
    // widget the installed overlay host source names), or nullptr when the
    // URL is empty.
    static std::shared_ptr<VideoPlayer> playVideo(const QUrl &url, QWidget *hostView,
                                                  std::weak_ptr<VideoPlayerDelegate> delegate,
                                                  bool enableSkip);
    // An idle player with its view built.
    static std::shared_ptr<VideoPlayer> create();

    // What a video without a host covers: the launch installs the screen
    // kit's (the key window), as the services find no window themselves.
    // Without one such a video plays with its picture on no screen.
    using OverlayHostSource = std::function<QWidget *()>;
    static void setOverlayHostSource(OverlayHostSource source);
    ~VideoPlayer() override;

    void playVideoWithUrl(const QUrl &url);
    // Removes the view, then stops; the delegate is not told.
    void stopPlay();
    // Ends playback and releases the picture pipeline and the sound; the view
    // stays where it is. Harmless when already stopped.
    void stop();

    void setEnableSkip(bool enableSkip);
    bool enableSkip() const { return m_enableSkip; }

    // What the caller sees; owned by the player (null only if the host
    // deleted it).
    QWidget *view() const;
    bool isPlaying() const { return m_isPlaying; }
    QUrl url() const { return m_url; }

    std::weak_ptr<VideoPlayerDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<VideoPlayerDelegate> delegate) { m_delegate = std::move(delegate); }

    void didCompletePlayingMovie(platform::video::MovieSource &movie) override;

private:
    VideoPlayer();
    void observeBackground();
    void playAudio();
    void startPicture();
    void skipVideo();
    void willSkipPlayingMovie();
    void appDidEnterBackground();
    void removeViewFromHost();
    void releasePicture();
    void releaseSound();
    // The sound player's end: released on a later turn, not inside its own
    // report.
    void releaseSoundLater();
    void audioPlayerDidFinishPlaying(platform::audio::AudioPlayer &, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(platform::audio::AudioPlayer &, const platform::Error &) override;

    std::shared_ptr<platform::audio::AudioPlayer> m_audioPlayer;
    QUrl m_url;
    QPointer<platform::video::VideoOverlayView> m_view;
    std::shared_ptr<platform::video::MovieSource> m_movie;
    std::shared_ptr<platform::video::ChromaKeyFilter> m_filter;
    bool m_isPlaying = false;
    bool m_enableSkip = false;
    std::weak_ptr<VideoPlayerDelegate> m_delegate;
};

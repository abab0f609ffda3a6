#pragma once

#include "app/services/coaching/VideoPlayerDelegate.h"
#include "platform/video/MovieSource.h"

#include <QPointer>
#include <QUrl>

#include <memory>

class QWidget;

namespace platform::audio {
class AudioPlayer;
}
namespace platform::video {
class ChromaKeyFilter;
class VideoOverlayView;
}

// Shows a green-screen trainer video over a screen: the green is keyed out so
// the trainer stands on the screen underneath, and the sound of the same file
// plays alongside. One player per video; the caller keeps the player and the
// player removes its own view. Main thread only; the delegate is told on the
// main thread even when the decoder ends on its own thread.
class VideoPlayer final : public platform::video::MovieSourceDelegate,
                          public std::enable_shared_from_this<VideoPlayer>
{
public:
    // Whether trainer videos are shown at all in this edition.
    static bool enbleTrainerVideo();

    // A new player already playing `url` over `hostView` (the application's
    // active window when null), or nullptr when the URL is empty.
    static std::shared_ptr<VideoPlayer> playVideo(const QUrl &url, QWidget *hostView,
                                                  std::weak_ptr<VideoPlayerDelegate> delegate,
                                                  bool enableSkip);
    // An idle player with its view built.
    static std::shared_ptr<VideoPlayer> create();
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

    std::shared_ptr<platform::audio::AudioPlayer> m_audioPlayer;
    QUrl m_url;
    QPointer<platform::video::VideoOverlayView> m_view;
    std::shared_ptr<platform::video::MovieSource> m_movie;
    std::shared_ptr<platform::video::ChromaKeyFilter> m_filter;
    bool m_isPlaying = false;
    bool m_enableSkip = false;
    std::weak_ptr<VideoPlayerDelegate> m_delegate;
};

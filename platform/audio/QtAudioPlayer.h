#pragma once

#include "platform/audio/AudioPlayer.h"

#include <memory>

namespace platform::audio {

class MediaThread;
class StreamBackend;

// AudioPlayer over Qt Multimedia, for files that stream (music, a video's
// sound). The media player lives on the media thread (MediaThread): every
// call here queues its work there and returns at once, and what the player
// reports (its end, a decode error, position and duration) comes back on the
// main thread. A file Qt cannot decode is reported to the delegate as a
// decode error, and so is a player whose thread got stuck. stop() keeps the
// position, as the phone's file player does. Main thread only.
//
// The media player is made on the first prepareToPlay() or play(): volume
// and loops set before are kept for it.
class QtAudioPlayer final : public AudioPlayer, public std::enable_shared_from_this<QtAudioPlayer>
{
public:
    // nullptr (and `error`) when the URL is not a readable local file.
    static std::shared_ptr<QtAudioPlayer> create(const QUrl &url, Error *error);
    ~QtAudioPlayer() override;

    QUrl url() const override { return m_url; }
    bool play() override;
    void pause() override;
    void stop() override;
    bool prepareToPlay() override;
    bool isPlaying() const override { return m_playing; }
    float volume() const override { return m_volume; }
    void setVolume(float volume) override;
    int numberOfLoops() const override { return m_loops; }
    void setNumberOfLoops(int loops) override;
    double currentTime() const override { return m_position; }
    void setCurrentTime(double seconds) override;
    double duration() const override { return m_duration; }
    void setDelegate(AudioPlayerDelegate *delegate) override { m_delegate = delegate; }

    // Whether the media player has been asked for (by prepareToPlay or play).
    bool hasMediaPlayer() const { return m_backend != nullptr; }

private:
    friend class StreamBackend;
    explicit QtAudioPlayer(const QUrl &url);
    void run(const QString &what, std::function<void(StreamBackend &)> work);
    void reachedEnd(quint64 generation);
    void failed(quint64 generation, const Error &error);

    QUrl m_url;
    std::shared_ptr<MediaThread> m_thread;
    StreamBackend *m_backend = nullptr; // lives on m_thread
    std::shared_ptr<void> m_stuckObservation;
    AudioPlayerDelegate *m_delegate = nullptr;
    bool m_playing = false;
    bool m_failed = false;
    // Stopped since the last play: the next play counts its loops afresh.
    bool m_stopped = false;
    // Counts plays: what the media player reports of an earlier one is not
    // taken for the current one.
    quint64 m_generation = 0;
    double m_position = 0;
    double m_duration = 0;
    int m_loops = 0;
    float m_volume = 1.0f;
};

} // namespace platform::audio

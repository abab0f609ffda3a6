#pragma once

#include "platform/audio/AudioPlayer.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;

namespace platform::audio {

// AudioPlayer over Qt Multimedia. The file is checked when the player is
// made; decoding happens later, and a file Qt cannot decode is reported to
// the delegate as a decode error. stop() keeps the position, as the phone's
// file player does. Main thread only.
//
// The media player and its audio output are made on the first
// prepareToPlay() or play(): a workout loads every clip its trainer may say,
// most are never played, and each media player builds a decoding pipeline
// and opens the sound device. Volume and loops set before are kept for it.
class QtAudioPlayer final : public AudioPlayer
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
    bool isPlaying() const override;
    float volume() const override;
    void setVolume(float volume) override;
    int numberOfLoops() const override { return m_loops; }
    void setNumberOfLoops(int loops) override;
    double currentTime() const override;
    void setCurrentTime(double seconds) override;
    double duration() const override;
    void setDelegate(AudioPlayerDelegate *delegate) override { m_delegate = delegate; }

    // The Qt player and, through it, the audio output that reach the sound
    // device; nullptr until the first prepareToPlay() or play().
    const QMediaPlayer *mediaPlayer() const { return m_player.get(); }

private:
    explicit QtAudioPlayer(const QUrl &url);
    void makeMediaPlayer();

    QUrl m_url;
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QAudioOutput> m_output;
    AudioPlayerDelegate *m_delegate = nullptr;
    int m_loops = 0;
    float m_volume = 1.0f;
};

} // namespace platform::audio

#pragma once

#include "app/services/coaching/MPMusicPlayerProtocol.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/media/RemoteCommandCenter.h"

#include <QList>
#include <QString>

#include <optional>

namespace platform {
struct Notification;
}

inline const QString kMusicPlayerControllerNowPlayingItemDidChangeNotification =
    QStringLiteral("MusicPlayerControllerNowPlayingItemDidChangeNotification");
inline const QString kMusicPlayerControllerPlaybackStateDidChangeNotification =
    QStringLiteral("MusicPlayerControllerPlaybackStateDidChangeNotification");

// The app's own music player: plays the items of a collection one file player
// at a time, in collection order or shuffled, with repeat-one / repeat-all,
// publishes the playing item to the now-playing display, answers the remote
// commands and pauses around audio-session interruptions. An item that cannot
// be opened is passed over; when none can be, playback stops (state 0).
// Main thread only.
class MusicPlayerController final : public MPMusicPlayerProtocol,
                                    private platform::audio::AudioPlayerDelegate
{
public:
    MusicPlayerController();
    ~MusicPlayerController() override;

    MusicPlayerController(const MusicPlayerController &) = delete;
    MusicPlayerController &operator=(const MusicPlayerController &) = delete;

    void beginGeneratingPlaybackNotifications() override { m_notificationEnabled = true; }
    void endGeneratingPlaybackNotifications() override { m_notificationEnabled = false; }
    bool notificationEnabled() const { return m_notificationEnabled; }

    // Takes effect at the next setQueueWithItemCollection.
    void setShuffleMode(qint64 mode) override { m_shuffleMode = mode; }
    qint64 shuffleMode() const { return m_shuffleMode; }
    void setRepeatMode(qint64 mode) override { m_repeatMode = mode; }
    qint64 repeatMode() const { return m_repeatMode; }

    // Stores the queue and draws its play order; what plays now keeps playing.
    void setQueueWithItemCollection(MPMediaItemCollectionPtr collection) override;
    MPMediaItemCollectionPtr collection() const { return m_collection; }

    void play() override;
    void pause() override;
    void stop() override;
    void skipToNextItem() override;
    void skipToPreviousItem() override;

    qint64 playbackState() const override { return m_playbackState; }
    // Changes and announces the state; with notifications off it does neither.
    void setPlaybackState(qint64 state);
    std::optional<MPMediaItem> nowPlayingItem() const override { return m_nowPlayingItem; }
    bool isPlaying() const;

    const QList<int> &playSequence() const { return m_playSequence; }
    qint64 currentPlayingIndex() const { return m_currentPlayingIndex; }
    // The item at a position of the play order, or none.
    std::optional<MPMediaItem> itemWithIndex(qint64 position) const;
    void playItem(const std::optional<MPMediaItem> &item);

private:
    void audioPlayerDidFinishPlaying(platform::audio::AudioPlayer &player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(platform::audio::AudioPlayer &player, const platform::Error &error) override;

    void updatePlaySequence();
    bool initAudioPlayerWithItem(const MPMediaItem &item);
    void setupPlayInfoWithItem(const MPMediaItem &item);
    void stopPlay();
    void handleInterruption(const platform::Notification &notification);
    // Starts the item at the current position, passing over items that cannot
    // be played; stops when none can.
    void playFromCurrentPosition();
    qint64 itemCount() const;

    bool m_notificationEnabled = false;
    qint64 m_shuffleMode = MPMusicShuffleModeDefault;
    qint64 m_repeatMode = MPMusicRepeatModeDefault;
    platform::audio::AudioPlayerPtr m_audioPlayer;
    // The lock-screen commands this player answers, removed with it.
    QList<std::pair<platform::media::RemoteCommandCenter::Kind, platform::media::RemoteCommand::Target>> m_remoteTargets;
    MPMediaItemCollectionPtr m_collection;
    std::optional<MPMediaItem> m_nowPlayingItem;
    QList<int> m_playSequence;
    qint64 m_currentPlayingIndex = 0;
    qint64 m_playbackState = MPMusicPlaybackStateStopped;
};

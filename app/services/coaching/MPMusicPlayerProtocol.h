#pragma once

#include "app/services/plan/MPMediaItem.h"

#include <QString>

#include <optional>

// Playback states, shuffle and repeat modes, numbered as the platform's music
// player numbers them.
enum MPMusicPlaybackState : qint64 {
    MPMusicPlaybackStateStopped = 0,
    MPMusicPlaybackStatePlaying = 1,
    MPMusicPlaybackStatePaused = 2,
    MPMusicPlaybackStateInterrupted = 3,
};

enum MPMusicShuffleMode : qint64 {
    MPMusicShuffleModeDefault = 0,
    MPMusicShuffleModeOff = 1,
    MPMusicShuffleModeSongs = 2,
};

enum MPMusicRepeatMode : qint64 {
    MPMusicRepeatModeDefault = 0,
    MPMusicRepeatModeNone = 1,
    MPMusicRepeatModeOne = 2,
    MPMusicRepeatModeAll = 3,
};

// Change notifications of a music player that is not the app's own
// (MusicPlayerController posts its own names).
inline const QString kMPMusicPlayerControllerNowPlayingItemDidChangeNotification =
    QStringLiteral("MPMusicPlayerControllerNowPlayingItemDidChangeNotification");
inline const QString kMPMusicPlayerControllerPlaybackStateDidChangeNotification =
    QStringLiteral("MPMusicPlayerControllerPlaybackStateDidChangeNotification");

// What the audio controller asks of a music player: the system one or the
// app's own MusicPlayerController. Main thread only.
class MPMusicPlayerProtocol
{
public:
    virtual ~MPMusicPlayerProtocol() = default;

    virtual void beginGeneratingPlaybackNotifications() = 0;
    virtual void endGeneratingPlaybackNotifications() = 0;
    virtual void setShuffleMode(qint64 mode) = 0;
    virtual void setRepeatMode(qint64 mode) = 0;
    virtual qint64 playbackState() const = 0;
    virtual std::optional<MPMediaItem> nowPlayingItem() const = 0;
    // nullptr empties the queue.
    virtual void setQueueWithItemCollection(MPMediaItemCollectionPtr collection) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void skipToPreviousItem() = 0;
    virtual void skipToNextItem() = 0;
};

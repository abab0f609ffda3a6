/*
 * Plays a queue through one file player at a time. Calls from the app, remote commands and the end
 * of a track all move or reuse m_currentPlayingIndex, a position in m_playSequence, which in turn
 * holds indexes into the collection. playItem then resumes the current player or opens a new one,
 * and hands over to playFromCurrentPosition when that fails. Players report back through the
 * delegate callbacks, and state changes are recorded and announced by setPlaybackState.
 */
#include "app/services/coaching/MusicPlayerController.h"

#include "platform/audio/AudioSession.h"
#include "platform/media/MediaItem.h"
#include "platform/media/NowPlayingInfoCenter.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/Random.h"
#include "platform/foundation/NotificationCenter.h"

#include <QSysInfo>

using namespace platform::audio;

namespace {

// Drops a player outside the call stack it may be reporting from: a player
// must not be destroyed inside its own delegate callback.
void retirePlayer(AudioPlayerPtr player)
{
    if (!player)
        return;
    // Cleared before the stop, so nothing the player reports from here on reaches the controller.
    player->setDelegate(nullptr);
    player->stop();
    platform::Dispatch::runOnMainThread([player = std::move(player)]() mutable { player.reset(); });
}

} // namespace

MusicPlayerController::MusicPlayerController()
{
    platform::NotificationCenter::defaultCenter().addObserver(
        this, kAudioSessionInterruptionNotification,
        [this](const platform::Notification &note) { handleInterruption(note); },
        &AudioSession::sharedInstance());

    using Center = platform::media::RemoteCommandCenter;
    // Each target is stored with its command's kind, because the destructor has to remove it from
    // that same command. The handler reports success whatever the action did, even when there was
    // nothing to play.
    const auto answer = [this](Center::Kind kind, std::function<void()> action) {
        // Another part of the app may have switched the command off.
        Center::sharedCommandCenter().command(kind).setEnabled(true);
        m_remoteTargets.append({kind, Center::sharedCommandCenter().command(kind).addTarget([action] {
                                    action();
                                    return platform::media::RemoteCommandHandlerStatusSuccess;
                                })});
    };
    answer(Center::NextTrack, [this] { skipToNextItem(); });
    answer(Center::PreviousTrack, [this] { skipToPreviousItem(); });
    answer(Center::Pause, [this] { pause(); });
    answer(Center::Play, [this] { play(); });
    answer(Center::Stop, [this] { stop(); });
}

MusicPlayerController::~MusicPlayerController()
{
    // The observer and the command targets all capture this, so they have to go before the object
    // does.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    for (const auto &[kind, target] : std::as_const(m_remoteTargets))
        platform::media::RemoteCommandCenter::sharedCommandCenter().command(kind).removeTarget(target);
    if (m_audioPlayer) {
        m_audioPlayer->setDelegate(nullptr);
        m_audioPlayer->stop();
    }
}

void MusicPlayerController::setQueueWithItemCollection(MPMediaItemCollectionPtr collection)
{
    // The collection must be in place first: updatePlaySequence takes its length from it.
    m_collection = std::move(collection);
    updatePlaySequence();
}

// Starts from collection order and shuffles that list in place, so the collection itself is never
// reordered. With three items a shuffled sequence of 2, 0, 1 plays the third item first. A null
// collection gives an empty sequence.
void MusicPlayerController::updatePlaySequence()
{
    const int n = int(itemCount());
    m_playSequence.clear();
    m_playSequence.reserve(n);
    for (int i = 0; i < n; ++i)
        m_playSequence.append(i);
    if (m_shuffleMode != MPMusicShuffleModeSongs)
        return;
    // Fisher-Yates: every order equally likely.
    auto &random = platform::Random::uniform();
    for (int i = 0; i < n; ++i) {
        // Picks from the positions not yet settled, i to n - 1. With n = 4, i = 1 and a random 8,
        // 8 % 3 = 2 gives j = 3. The divisor is at least 1 because i stays below n.
        const int j = i + int(random.next32() % quint32(n - i));
        m_playSequence.swapItemsAt(i, j);
    }
}

qint64 MusicPlayerController::itemCount() const
{
    return m_collection ? m_collection->count() : 0;
}

std::optional<MPMediaItem> MusicPlayerController::itemWithIndex(qint64 position) const
{
    // The length check keeps a sequence drawn for another item count from indexing past the end of
    // the collection.
    if (position < 0 || position >= itemCount() || itemCount() != m_playSequence.size())
        return std::nullopt;
    return m_collection->items.at(m_playSequence.at(position));
}

void MusicPlayerController::setPlaybackState(qint64 state)
{
    if (state == m_playbackState || !m_notificationEnabled)
        return;
    // Stored before posting, so an observer that asks playbackState() already gets the new value.
    m_playbackState = state;
    platform::NotificationCenter::defaultCenter().postNotification(
        kMusicPlayerControllerPlaybackStateDidChangeNotification, this);
}

bool MusicPlayerController::isPlaying() const
{
    return m_audioPlayer && m_audioPlayer->isPlaying();
}

void MusicPlayerController::play()
{
    // Music owns the output while it plays: no mixing with other programs.
    AudioSession::sharedInstance().setCategory(kAudioSessionCategoryPlayback, 0);
    playItem(itemWithIndex(m_currentPlayingIndex));
}

// Without an item the state just becomes stopped. The item already loaded is resumed on its
// existing player, which is how play() continues after a pause; a different one gets a new player.
void MusicPlayerController::playItem(const std::optional<MPMediaItem> &item)
{
    if (!item) {
        setPlaybackState(MPMusicPlaybackStateStopped);
        return;
    }

    const bool sameItem = m_audioPlayer && m_nowPlayingItem && *m_nowPlayingItem == *item;
    // The order matters: m_audioPlayer may be null until initAudioPlayerWithItem has succeeded,
    // and && keeps play() from being called before that.
    const bool started = sameItem ? m_audioPlayer->play()
                                  : (initAudioPlayerWithItem(*item) && m_audioPlayer->play());
    if (!started) {
        // Never "playing" with nothing audible: pass over to the next item.
        retirePlayer(std::exchange(m_audioPlayer, nullptr));
        m_nowPlayingItem.reset();
        playFromCurrentPosition();
        return;
    }

    // Set before the notifications, so their observers can read the new item. Resuming the same
    // item announces the state but no item change.
    m_nowPlayingItem = item;
    setPlaybackState(MPMusicPlaybackStatePlaying);
    if (!sameItem && m_notificationEnabled)
        platform::NotificationCenter::defaultCenter().postNotification(
            kMusicPlayerControllerNowPlayingItemDidChangeNotification);
}

void MusicPlayerController::playFromCurrentPosition()
{
    // The item at the current position could not be played. Try the ones
    // after it (wrapping only under repeat-all), each at most once.
    const qint64 count = itemCount();
    // The failed item counts as the first try. With four items and position 2 failing, repeat-all
    // tries 3, 0 and 1; otherwise only 3 is tried. The limit ends the loop when no file in the
    // queue can be played.
    for (qint64 tried = 1; tried < count; ++tried) {
        qint64 next = m_currentPlayingIndex + 1;
        if (next >= count) {
            if (m_repeatMode != MPMusicRepeatModeAll)
                break;
            next = 0;
        }
        m_currentPlayingIndex = next;
        const auto item = itemWithIndex(next);
        if (!item)
            break;
        if (initAudioPlayerWithItem(*item) && m_audioPlayer->play()) {
            m_nowPlayingItem = item;
            setPlaybackState(MPMusicPlaybackStatePlaying);
            if (m_notificationEnabled)
                platform::NotificationCenter::defaultCenter().postNotification(
                    kMusicPlayerControllerNowPlayingItemDidChangeNotification);
            return;
        }
        retirePlayer(std::exchange(m_audioPlayer, nullptr));
    }
    // Reached when the candidates have run out; the position goes back to 0.
    stop();
}

bool MusicPlayerController::initAudioPlayerWithItem(const MPMediaItem &item)
{
    // The old player goes first, so two are never held at once, and a failed opening leaves
    // m_audioPlayer null.
    retirePlayer(std::exchange(m_audioPlayer, nullptr));
    platform::Error error;
    m_audioPlayer = item.assetURL.isEmpty() ? nullptr : createAudioPlayer(item.assetURL, &error);
    if (!m_audioPlayer)
        return false;
    m_audioPlayer->setDelegate(this);
    setupPlayInfoWithItem(item);
    return true;
}

void MusicPlayerController::setupPlayInfoWithItem(const MPMediaItem &item)
{
    using namespace platform::media;
    QVariantMap info;
    info.insert(kMediaItemPropertyTitle, item.title);
    info.insert(kMediaItemPropertyArtist, item.artist);
    info.insert(kMediaItemPropertyAlbumTitle, item.albumTitle);
    bool numeric = false;
    const double osVersion = QSysInfo::productVersion().toDouble(&numeric);
    if (numeric && osVersion >= 10)
        info.insert(kMediaItemPropertyMediaType, kMediaTypeMusic);
    // An item without a known duration is published with 0.
    info.insert(kMediaItemPropertyPlaybackDuration, item.hasPlaybackDuration() ? item.playbackDuration : 0.0);
    platform::media::NowPlayingInfoCenter::defaultCenter().setNowPlayingInfo(info);
}

// Keeps the player and m_nowPlayingItem, which playItem needs to recognise the item and resume it
// instead of opening the file again.
void MusicPlayerController::pause()
{
    if (m_audioPlayer)
        m_audioPlayer->pause();
    setPlaybackState(MPMusicPlaybackStatePaused);
}

void MusicPlayerController::stop()
{
    stopPlay();
    // The next play() begins at the head of the play order.
    m_currentPlayingIndex = 0;
    m_nowPlayingItem.reset();
    setPlaybackState(MPMusicPlaybackStateStopped);
    // Gives up the exclusive output play() asked for: other programs may be heard again, lowered
    // while this app sounds.
    AudioSession::sharedInstance().setCategory(kAudioSessionCategoryPlayback, AudioSession::kOptionDuckOthers);
}

// Releases the player only; position, item and state are left to the caller.
void MusicPlayerController::stopPlay()
{
    retirePlayer(std::exchange(m_audioPlayer, nullptr));
}

// At position 2 of three items, next is 3: repeat-all wraps to 0, any other mode stops and
// rewinds.
void MusicPlayerController::skipToNextItem()
{
    qint64 next = m_currentPlayingIndex + 1;
    if (next >= itemCount()) {
        if (m_repeatMode != MPMusicRepeatModeAll) {
            stop();
            return;
        }
        next = 0;
    }
    // Moved before playItem, since the search after a failure goes on from m_currentPlayingIndex.
    m_currentPlayingIndex = next;
    playItem(itemWithIndex(next));
}

void MusicPlayerController::skipToPreviousItem()
{
    qint64 previous = m_currentPlayingIndex - 1;
    if (previous < 0) {
        if (m_repeatMode != MPMusicRepeatModeAll) {
            m_currentPlayingIndex = 0; // the current item keeps playing
            return;
        }
        previous = itemCount() - 1;
    }
    m_currentPlayingIndex = previous;
    playItem(itemWithIndex(previous));
}

void MusicPlayerController::audioPlayerDidFinishPlaying(AudioPlayer &player, bool successfully)
{
    // Compares addresses so that a report from a player already replaced can't advance the queue;
    // an unsuccessful end doesn't advance it either.
    if (&player != m_audioPlayer.get() || !successfully)
        return;
    if (m_repeatMode == MPMusicRepeatModeOne) {
        // playItem will find the same item and reuse this player, so it has to be rewound here to
        // start over.
        m_audioPlayer->setCurrentTime(0);
        playItem(itemWithIndex(m_currentPlayingIndex));
        return;
    }
    skipToNextItem();
}

// Unlike stop(), this keeps the position, so a later play() opens the same item afresh.
void MusicPlayerController::audioPlayerDecodeErrorDidOccur(AudioPlayer &player, const platform::Error &)
{
    if (&player != m_audioPlayer.get())
        return;
    // The item cannot be heard: release it so nothing claims to play it.
    stopPlay();
    m_nowPlayingItem.reset();
    setPlaybackState(MPMusicPlaybackStateStopped);
}

// Any type other than "ended" is taken as a beginning. Only music that was playing gets the
// interrupted state, so a player that was already paused is left as it is.
void MusicPlayerController::handleInterruption(const platform::Notification &notification)
{
    const int type = notification.userInfo.value(kAudioSessionInterruptionTypeKey).toInt();
    if (type != kInterruptionTypeEnded) {
        if (isPlaying()) {
            m_audioPlayer->pause();
            setPlaybackState(MPMusicPlaybackStateInterrupted);
        }
        return;
    }
    const int options = notification.userInfo.value(kAudioSessionInterruptionOptionKey).toInt();
    // A pause() or stop() recorded during the interruption has replaced the interrupted state, so
    // the end of the interruption doesn't restart music the user has halted.
    if (m_playbackState == MPMusicPlaybackStateInterrupted && options == kInterruptionOptionShouldResume)
        play();
}

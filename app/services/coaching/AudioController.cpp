/*
 * Coordinates three sources of sound over one audio session: short clips, the music player and a
 * background loop. Starting a clip pauses the app's own music, stops the loop and switches the
 * session to ducking. When the clip ends, clipEnded() starts the next queued clip or, with none
 * left, resumes the music and the loop. The flags for interrupted music and for a wanted loop
 * carry the state across clips. Player and route notifications are passed on to a weakly held
 * delegate.
 */
#include "app/services/coaching/AudioController.h"

#include "app/services/coaching/CoachingLogging.h"
#include "app/services/coaching/MusicPlayerController.h"
#include "app/services/coaching/SpokenCueLog.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/SystemServices.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MediaLibrary.h"

#include <algorithm>
#include <exception>

using namespace platform::audio;

namespace {
const QString kPlaylistKey = QStringLiteral("Playlist");
} // namespace

AudioController::AudioController(std::shared_ptr<MPMusicPlayerProtocol> musicPlayer)
{
    // Other programs' audio is ducked until something asks to mix; the session
    // stays inactive until a clip plays.
    setAudioSessionOption(kOptionDuckOthers);
    AudioSession::sharedInstance().setActive(false);

    // The system player is probed once: one that cannot even skip is
    // unusable, and the app's own player takes its place for good.
    if (musicPlayer) {
        try {
            musicPlayer->skipToNextItem();
        } catch (const std::exception &exception) {
            qCWarning(lcCoaching) << "system music player unusable:" << exception.what();
            musicPlayer.reset();
        } catch (...) {
            qCWarning(lcCoaching) << "system music player unusable";
            musicPlayer.reset();
        }
    }
    m_musicPlayer = musicPlayer ? std::move(musicPlayer) : std::make_shared<MusicPlayerController>();
    m_musicPlayer->setShuffleMode(MPMusicShuffleModeOff);
    m_musicPlayer->setRepeatMode(MPMusicRepeatModeNone);

    // The observers are bound to the chosen player's type and, in most cases, its address, so this
    // must come after the player is settled. It also precedes the start of notifications, so that
    // early ones find an observer.
    observeNotifications();
    m_musicPlayer->beginGeneratingPlaybackNotifications();

    const QString loopPath = platform::Bundle::main().pathForResource(QStringLiteral("workout_music"), QStringLiteral("mp3"));
    // Without the file, or if it cannot be opened, m_workoutPlayer stays null and the loop methods
    // do nothing audible.
    if (!loopPath.isEmpty()) {
        m_workoutPlayer = createClipPlayer(QUrl::fromLocalFile(loopPath));
        if (m_workoutPlayer)
            m_workoutPlayer->setNumberOfLoops(-1);
    }
    m_needPlayWorkoutAudio = false;
}

AudioController::~AudioController()
{
    *m_alive = false;
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    m_musicPlayer->endGeneratingPlaybackNotifications();
    // Clips are shared and may outlive this object, so their pointer back to it is cleared. The
    // queue is walked as well because a clip purged from the map can still be waiting there.
    for (const auto &clip : std::as_const(m_appSounds))
        clip->setDelegate(nullptr);
    for (const auto &clip : std::as_const(m_queuedClips))
        clip->setDelegate(nullptr);
}

bool AudioController::isOwnMusicPlayer() const
{
    return dynamic_cast<MusicPlayerController *>(m_musicPlayer.get()) != nullptr;
}

void AudioController::observeNotifications()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    if (isOwnMusicPlayer()) {
        // The own player announces a new item without naming itself.
        center.addObserver(this, kMusicPlayerControllerNowPlayingItemDidChangeNotification,
                           [this](const platform::Notification &) { handleNowPlayingChanged(); });
        center.addObserver(this, kMusicPlayerControllerPlaybackStateDidChangeNotification,
                           [this](const platform::Notification &) { handlePlaybackStateChanged(); },
                           m_musicPlayer.get());
    } else {
        center.addObserver(this, kMPMusicPlayerControllerNowPlayingItemDidChangeNotification,
                           [this](const platform::Notification &) { handleNowPlayingChanged(); },
                           m_musicPlayer.get());
        center.addObserver(this, kMPMusicPlayerControllerPlaybackStateDidChangeNotification,
                           [this](const platform::Notification &) { handlePlaybackStateChanged(); },
                           m_musicPlayer.get());
    }
    // Route changes may be posted on any thread, possibly while this
    // controller is being destroyed on the main thread: the observer touches
    // nothing of the controller there and hands the change to the main
    // thread, where the liveness flag is read.
    center.addObserver(this, kAudioSessionRouteChangeNotification,
                       [this, alive = m_alive](const platform::Notification &note) {
                           if (platform::Dispatch::isMainThread()) {
                               handleRouteChange(note);
                               return;
                           }
                           platform::Dispatch::runOnMainThread([this, alive, note] {
                               if (*alive)
                                   handleRouteChange(note);
                           });
                       },
                       &AudioSession::sharedInstance());
}

bool AudioController::setAudioSessionOption(quint64 options, platform::Error *error)
{
    // The remembered value starts at 0, which is neither option, so the constructor's first
    // request does reach the session. After a refusal the old value is kept, and a repeated
    // request is tried again instead of being taken as done.
    if (options == m_currentAudioOption)
        return true;
    platform::Error failure;
    if (!AudioSession::sharedInstance().setCategory(kAudioSessionCategoryPlayback, options, &failure)) {
        qCWarning(lcCoaching) << "audio session options" << options << "not applied:" << failure.description;
        if (error)
            *error = failure;
        return false;
    }
    m_currentAudioOption = options;
    return true;
}

// --- Clips ---

bool AudioController::addSoundWithName(const QString &name, int flag)
{
    if (m_appSounds.contains(name))
        return false;
    QString path;
    // The first extension that exists decides. If that file then fails to open, the later types
    // are not tried.
    for (const char *type : {"adts", "mp3", "caf"}) {
        path = platform::Bundle::main().pathForResource(name, QString::fromLatin1(type));
        if (!path.isEmpty())
            break;
    }
    if (path.isEmpty())
        return false;
    platform::Error error;
    AudioPlayerPtr clip = createClipPlayer(QUrl::fromLocalFile(path), &error);
    if (!clip) {
        qCWarning(lcCoaching) << "clip" << name << "cannot be opened:" << error.description;
        return false;
    }
    // The end-of-clip callback is what moves the queue on and brings music and loop back, so a
    // clip must have its delegate before it can be played.
    clip->setDelegate(this);
    if (flag == 1)
        clip->prepareToPlay();
    m_appSounds.insert(name, clip);
    return true;
}

void AudioController::playSoundWithName(const QString &name)
{
    const AudioPlayerPtr clip = m_appSounds.value(name);
    if (!clip)
        return;
    // Recorded when the clip is asked for, so a clip that goes on to wait in the queue is logged
    // before it is heard.
    SpokenCueLog::record(name);
    if (m_enableSingleSfxPlayback && isSoundPlaying()) {
        m_queuedClips.append(clip);
        return;
    }
    m_sfxPlayer = clip;

    // The own player is paused for the clip; the system one is only ducked.
    if (auto *own = dynamic_cast<MusicPlayerController *>(m_musicPlayer.get()); own && own->isPlaying()) {
        // Set only if the music was really playing. Music the user had already paused is not
        // started by the end of a clip.
        m_shouldResumePlayMusic = true;
        own->pause();
    }

    // The loop runs with the mixing option, so it is stopped before the session changes to
    // ducking. The wish for the loop is kept, and clipEnded() starts it again.
    stopWorkoutAudio();
    setAudioSessionOption(kOptionDuckOthers);
    if (!startClip(clip, true))
        clipEnded(); // a clip that cannot start must not hold the music or the loop back
}

bool AudioController::startClip(const AudioPlayerPtr &clip, bool activateSession)
{
    if (activateSession)
        AudioSession::sharedInstance().setActive(true);
    // The volume is applied at each start, so a change through setSoundVolume() is heard from the
    // next clip on, not in the one already playing.
    clip->setVolume(m_playerVolume);
    return clip->play();
}

void AudioController::clipEnded()
{
    // Cleared first so that the finished clip no longer counts as playing; otherwise the loop's
    // own check at the end could hold it back.
    m_sfxPlayer.reset();
    AudioSession::sharedInstance().setActive(false);

    // Clips that cannot start are passed over so the queue never stalls.
    while (!m_queuedClips.isEmpty()) {
        const AudioPlayerPtr next = m_queuedClips.takeFirst();
        m_sfxPlayer = next;
        // A queued clip activates the session only when ducking is enabled, whereas a directly
        // played clip always does. If A and B wait and A cannot start, A is dropped and B is
        // tried. The return leaves the music paused until B has ended too.
        if (startClip(next, m_enableSfxDucking))
            return;
        m_sfxPlayer.reset();
        // Nothing plays: other programs' audio must not stay ducked.
        AudioSession::sharedInstance().setActive(false);
    }

    if (m_shouldResumePlayMusic) {
        // Resumes only from the paused state: if the music was stopped or restarted during the
        // clip, that choice stands. The flag is cleared either way, so an old interruption cannot
        // start music later.
        if (m_musicPlayer->playbackState() == MPMusicPlaybackStatePaused)
            m_musicPlayer->play();
        m_shouldResumePlayMusic = false;
    }
    playWorkoutAudio();
}

// The success flag is ignored, since a clip that ended badly must release the queue, music and
// loop just the same.
void AudioController::audioPlayerDidFinishPlaying(AudioPlayer &, bool)
{
    clipEnded();
}

void AudioController::audioPlayerDecodeErrorDidOccur(AudioPlayer &player, const platform::Error &error)
{
    qCWarning(lcCoaching) << "clip cannot be decoded:" << error.description;
    // Only the clip that is being heard ends here; a registered clip that
    // fails while idle is reported again when it is played.
    if (&player == m_sfxPlayer.lock().get())
        clipEnded();
}

void AudioController::stopSound()
{
    // This only halts and rewinds the clip. Queue, music and loop are not touched from here, so
    // callers wanting silence must deal with those themselves.
    if (const auto clip = sfxPlayer()) {
        clip->stop();
        clip->setCurrentTime(0);
    }
}

void AudioController::pauseSound()
{
    if (const auto clip = sfxPlayer())
        clip->pause();
}

void AudioController::resumeSound()
{
    if (const auto clip = sfxPlayer())
        clip->play();
}

void AudioController::prepareToPlay()
{
    if (const auto clip = sfxPlayer())
        clip->prepareToPlay();
}

void AudioController::purgeAllSounds()
{
    // Queued clips are owned by the queue as well and remain playable. The current clip is held
    // only weakly, so it may vanish here if nothing else owns it.
    m_appSounds.clear();
}

bool AudioController::isSoundPlaying() const
{
    // The clip may already have been released, in which case the lock gives null and counts as
    // silence.
    const auto clip = sfxPlayer();
    return clip && clip->isPlaying();
}

void AudioController::triggerVibration()
{
    SystemSound::play(SystemSound::kSystemSoundVibrate);
}

void AudioController::setSoundVolume(float volume)
{
    m_playerVolume = std::clamp(volume, 0.0f, 1.0f);
}

// --- Background loop ---

void AudioController::starPlayWorkoutAudio()
{
    // The wish is remembered even when a clip blocks the loop now; clipEnded() then starts it.
    m_needPlayWorkoutAudio = true;
    playWorkoutAudio();
}

void AudioController::endPlayWorkoutAudio()
{
    // Cleared as well as stopping the player, since the end of a later clip would otherwise start
    // the loop again.
    m_needPlayWorkoutAudio = false;
    stopWorkoutAudio();
}

void AudioController::playWorkoutAudio()
{
    // Without the loop file the loop does nothing, not even switch the session.
    if (!m_workoutPlayer || !m_needPlayWorkoutAudio || isSoundPlaying() || !m_queuedClips.isEmpty())
        return;
    // The loop must not lower other programs' audio, so it does not start if the session refuses
    // to mix. The session is not activated here.
    if (!setAudioSessionOption(kOptionMixWithOthers))
        return;
    m_workoutPlayer->prepareToPlay();
    m_workoutPlayer->setNumberOfLoops(-1);
    m_workoutPlayer->play();
}

// Leaves m_needPlayWorkoutAudio alone, so this is a pause around a clip; endPlayWorkoutAudio() is
// the lasting stop.
void AudioController::stopWorkoutAudio()
{
    if (m_workoutPlayer && m_workoutPlayer->isPlaying())
        m_workoutPlayer->stop();
}

bool AudioController::isWorkoutAudioPlaying() const
{
    return m_workoutPlayer && m_workoutPlayer->isPlaying();
}

// --- Music ---

void AudioController::setMusicCollection(MPMediaItemCollectionPtr collection)
{
    // The saved playlist and the repeat mode stay as they were; only the collection in memory and
    // the player's queue are emptied.
    if (!collection) {
        m_userMediaItemCollection = nullptr;
        m_musicPlayer->setQueueWithItemCollection(nullptr);
        return;
    }

    auto &defaults = platform::UserDefaults::standard();
    // A failed archive costs only the saved preference, which keeps its earlier value; the
    // collection is still queued for playing.
    if (const auto data = collection->archivedData()) {
        defaults.setObject(*data, kPlaylistKey);
        defaults.synchronize();
    } else {
        qCWarning(lcCoaching) << "music collection could not be archived";
    }
    m_userMediaItemCollection = collection;
    m_musicPlayer->setQueueWithItemCollection(collection);

    qint64 repeatMode = MPMusicRepeatModeNone;
    if (m_enableRepeatLoop) {
        // Items without a known duration add nothing to the total. With a threshold of 2400, three
        // songs of 700 seconds make 2100 and repeat, while four make 2800 and play once.
        double total = 0;
        for (const MPMediaItem &item : collection->items) {
            if (item.hasPlaybackDuration())
                total += item.playbackDuration;
        }
        if (total <= double(m_repeatThreshold))
            repeatMode = MPMusicRepeatModeAll;
    }
    m_musicPlayer->setRepeatMode(repeatMode);
}

void AudioController::setRepeatFlag(bool enable, float threshold)
{
    m_enableRepeatLoop = enable;
    m_repeatThreshold = threshold;
    // Setting the same collection again is how the new rule takes effect. It also saves the
    // playlist and replaces the player's queue once more, and with no collection it empties the
    // queue.
    setMusicCollection(m_userMediaItemCollection);
}

void AudioController::setMusicShuffleMode(qint64 mode)
{
    // The caller's mode is applied (the user's shuffle preference); the queue
    // is set again so the play order is drawn anew, even when the player
    // refused the mode.
    try {
        m_musicPlayer->setShuffleMode(mode);
    } catch (const std::exception &exception) {
        qCWarning(lcCoaching).noquote() << QStringLiteral("exception:%1").arg(QString::fromLocal8Bit(exception.what()));
    } catch (...) {
        qCWarning(lcCoaching).noquote() << QStringLiteral("exception:%1").arg(QStringLiteral("unknown"));
    }
    setMusicCollection(m_userMediaItemCollection);
}

void AudioController::shuffleSong(bool shuffle)
{
    // Turning shuffle off selects the default mode, not the explicit off mode the constructor
    // sets.
    setMusicShuffleMode(shuffle ? MPMusicShuffleModeSongs : MPMusicShuffleModeDefault);
}

qint64 AudioController::getMusicPlaybackState() const
{
    return m_musicPlayer->playbackState();
}

void AudioController::playMusic()
{
    // Starting needs a collection set through this controller; stopping, pausing and skipping go
    // to the player regardless.
    if (musicCollectionIsSet())
        m_musicPlayer->play();
}

void AudioController::stopMusic()
{
    m_musicPlayer->stop();
}

void AudioController::pauseMusic()
{
    m_musicPlayer->pause();
}

void AudioController::skipToNextMusic()
{
    m_musicPlayer->skipToNextItem();
}

void AudioController::skipToPreviousMusic()
{
    m_musicPlayer->skipToPreviousItem();
}

void AudioController::toggleMusic()
{
    // Any state other than playing, including stopped, leads to playMusic(), which does nothing
    // without a collection.
    if (getMusicPlaybackState() == MPMusicPlaybackStatePlaying)
        pauseMusic();
    else
        playMusic();
}

std::optional<MPMediaItem> AudioController::getNowPlaying() const
{
    // The delegate's item events use this method too, so without authorisation they still arrive
    // but carry no item.
    if (platform::media::MediaLibrary::authorizationStatus()
        != platform::media::MediaLibraryAuthorizationStatusAuthorized)
        return std::nullopt;
    return m_musicPlayer->nowPlayingItem();
}

bool AudioController::musicIsPlaying() const
{
    return getMusicPlaybackState() == MPMusicPlaybackStatePlaying;
}

void AudioController::handleNowPlayingChanged()
{
    if (const auto delegate = m_delegate.lock())
        delegate->nowPlayingItemChanged(getNowPlaying());
}

void AudioController::handlePlaybackStateChanged()
{
    if (const auto delegate = m_delegate.lock())
        delegate->playbackStateChanged(getMusicPlaybackState());
}

void AudioController::handleRouteChange(const platform::Notification &notification)
{
    const AudioPlayerPtr clip = sfxPlayer();
    // A clip that is loaded but not sounding makes the route change irrelevant. With no clip at
    // all the handling continues, so the alert can appear in silence.
    if (clip && !clip->isPlaying())
        return;

    const int reason = notification.userInfo.value(kAudioSessionRouteChangeReasonKey).toInt();
    if (reason == kRouteChangeReasonOldDeviceUnavailable) {
        // Headphones gone: the coach must not suddenly speak from the speaker.
        if (clip)
            clip->pause();
        // Queued even though this already runs on the main thread, so the controller may be gone
        // by the time it runs. The captured flag is shared and outlives it, and must be read
        // before any member.
        platform::Dispatch::runOnMainThread([this, alive = m_alive] {
            if (!*alive)
                return;
            VolumeSettingsAlert::show();
            if (const auto delegate = m_delegate.lock())
                delegate->audioRouteChanged();
        });
    } else if (reason == kRouteChangeReasonNewDeviceAvailable) {
        // A new device leaves the clip playing and does not inform the delegate; only the alert is
        // shown.
        platform::Dispatch::runOnMainThread([alive = m_alive] {
            if (*alive)
                VolumeSettingsAlert::show();
        });
    }
}

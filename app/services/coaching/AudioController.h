#pragma once

#include "app/services/WorkoutAudioControl.h"
#include "app/services/coaching/MPMusicPlayerProtocol.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/foundation/Error.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace platform {
struct Notification;
}

// Receives the music player's events and output-route changes (the music bar).
// Called on the main thread.
class AudioControllerDelegate
{
public:
    virtual ~AudioControllerDelegate() = default;
    virtual void nowPlayingItemChanged(const std::optional<MPMediaItem> & /*item*/) {}
    virtual void playbackStateChanged(qint64 /*state*/) {}
    virtual void audioRouteChanged() {}
};

// The app's one audio engine. It plays the trainer's voice clips by name (one
// at a time when single playback is on, later ones queued), pauses the app's
// own music player around clips and resumes it after the last, loops
// "workout_music" while a workout runs in the background so the app keeps
// running, fronts the music player for the music controls and vibrates on
// request. It knows nothing of workouts or trainers. Main thread only, after
// construction; route-change notifications alone may be posted on any thread.
class AudioController : public WorkoutAudioControl, private platform::audio::AudioPlayerDelegate
{
public:
    // Audio-session category option bits used here.
    static constexpr quint64 kOptionMixWithOthers = 1;
    static constexpr quint64 kOptionDuckOthers = 2;

    // `musicPlayer` stands for the system music player; without one (there is
    // none on the desktop), or when it throws on the start-up probe (asked to
    // skip to its next item), the app's own MusicPlayerController is used.
    // Clip and loop players come from platform::audio::createClipPlayer.
    explicit AudioController(std::shared_ptr<MPMusicPlayerProtocol> musicPlayer = nullptr);
    ~AudioController() override;

    AudioController(const AudioController &) = delete;
    AudioController &operator=(const AudioController &) = delete;

    std::weak_ptr<AudioControllerDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<AudioControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // --- Clips ---

    // Registers the package file "name" (.adts, .mp3 or .caf, first found);
    // false when the name is taken, no file exists or it cannot be opened.
    // flag 1 prepares the clip at once.
    bool addSoundWithName(const QString &name, int flag);
    // Plays a registered clip, or queues it while another plays under single
    // playback; unknown names are ignored.
    void playSoundWithName(const QString &name);
    // Stops the current clip and rewinds it; the queue is left as it is.
    void stopSound();
    void pauseSound();
    void resumeSound();
    void prepareToPlay();
    void purgeAllSounds();
    bool isSoundPlaying() const;
    // The phone's vibrate sound (system sound 4095).
    void triggerVibration();

    // Clamped to 0.0 .. 1.0.
    void setSoundVolume(float volume);
    float getSoundVolume() const { return m_playerVolume; }

    // The clip that plays or played last (not owned here), and the waiting
    // clips, oldest first. Callers leaving a workout stop the one and empty
    // the other.
    platform::audio::AudioPlayerPtr sfxPlayer() const { return m_sfxPlayer.lock(); }
    QList<platform::audio::AudioPlayerPtr> &queuedClips() { return m_queuedClips; }

    bool enableSfxDucking() const { return m_enableSfxDucking; }
    void setEnableSfxDucking(bool enable) { m_enableSfxDucking = enable; }
    bool enableSingleSfxPlayback() const { return m_enableSingleSfxPlayback; }
    void setEnableSingleSfxPlayback(bool enable) { m_enableSingleSfxPlayback = enable; }

    // --- Background loop ---

    void starPlayWorkoutAudio() override;
    void endPlayWorkoutAudio() override;
    // Starts the loop when it is wanted, no clip plays or waits and the
    // session can mix with other audio.
    void playWorkoutAudio();
    void stopWorkoutAudio();
    bool needPlayWorkoutAudio() const { return m_needPlayWorkoutAudio; }
    bool isWorkoutAudioPlaying() const;

    // --- Music ---

    // Stores the collection under "Playlist", queues it and applies the
    // repeat rule; nullptr empties the queue and leaves the preference alone.
    void setMusicCollection(MPMediaItemCollectionPtr collection);
    // Music repeats (all) when the repeat rule is on and the collection lasts
    // at most `threshold` seconds.
    void setRepeatFlag(bool enable, float threshold);
    void setMusicShuffleMode(qint64 mode);
    void shuffleSong(bool shuffle);
    bool musicCollectionIsSet() const { return m_userMediaItemCollection != nullptr; }
    MPMediaItemCollectionPtr userMediaItemCollection() const { return m_userMediaItemCollection; }
    qint64 getMusicPlaybackState() const;
    void playMusic();
    void stopMusic();
    void pauseMusic();
    void skipToNextMusic();
    void skipToPreviousMusic();
    void toggleMusic();
    // None unless the media library is authorised.
    std::optional<MPMediaItem> getNowPlaying() const;
    bool musicIsPlaying() const;

    bool enableRepeatLoop() const { return m_enableRepeatLoop; }
    float repeatThreshold() const { return m_repeatThreshold; }
    std::shared_ptr<MPMusicPlayerProtocol> musicPlayer() const { return m_musicPlayer; }
    quint64 currentAudioOption() const { return m_currentAudioOption; }
    bool shouldResumePlayMusic() const { return m_shouldResumePlayMusic; }

    // Applies the playback category with exactly `options` unless they are
    // the ones applied last; false (and `error`) when the session refuses.
    bool setAudioSessionOption(quint64 options, platform::Error *error = nullptr);

private:
    void audioPlayerDidFinishPlaying(platform::audio::AudioPlayer &player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(platform::audio::AudioPlayer &player, const platform::Error &error) override;

    void clipEnded();
    bool startClip(const platform::audio::AudioPlayerPtr &clip, bool activateSession);
    bool isOwnMusicPlayer() const;
    void observeNotifications();
    void handleNowPlayingChanged();
    void handlePlaybackStateChanged();
    // Main thread only; the route-change observer hops here.
    void handleRouteChange(const platform::Notification &notification);

    std::weak_ptr<AudioControllerDelegate> m_delegate;
    bool m_enableSfxDucking = false;
    bool m_enableSingleSfxPlayback = false;
    bool m_enableRepeatLoop = false;
    float m_playerVolume = 1.0f;
    float m_repeatThreshold = 2400.0f;
    std::shared_ptr<MPMusicPlayerProtocol> m_musicPlayer;
    MPMediaItemCollectionPtr m_userMediaItemCollection;
    QMap<QString, platform::audio::AudioPlayerPtr> m_appSounds;
    std::weak_ptr<platform::audio::AudioPlayer> m_sfxPlayer;
    QList<platform::audio::AudioPlayerPtr> m_queuedClips;
    platform::audio::AudioPlayerPtr m_workoutPlayer;
    bool m_needPlayWorkoutAudio = false;
    quint64 m_currentAudioOption = 0;
    bool m_shouldResumePlayMusic = false;
    // Guards main-queue work queued by a route change against destruction.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

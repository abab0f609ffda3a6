#pragma once

#include "app/services/coaching/TrainerAudio.h"
#include "app/services/coaching/TrainerClipOutput.h"
#include "app/services/coaching/TrainerContentTypes.h"
#include "app/services/coaching/TrainerTextClip.h"
#include "app/services/coaching/TrainerVideo.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <array>
#include <cstdint>
#include <memory>

class AudioController;

// One trainer: what it says and shows (its content, read from the trainer's
// property-list file in the app package) and how the app is coloured while it
// is current (its skin, built into the code by trainer type).
//
// The object owns its lists and clips; callers get shared references and
// change the lists only through the operations here (a clip list's order
// advances as clips are taken). A trainer without a content file is still a
// valid trainer: every content request then yields nothing. Content requests
// run on the main thread; registering clips only reads the lists.
class TrainerData
{
public:
    using ClipPtr = std::shared_ptr<TrainerTextClip>;
    using ClipList = QList<ClipPtr>;
    using AudioPtr = std::shared_ptr<TrainerAudio>;
    using VideoPtr = std::shared_ptr<TrainerVideo>;

    // No content (and the skin of type 0 until setType).
    TrainerData();
    // Loads the content file: a package resource of type "plist", named
    // without its extension. A missing or unreadable file leaves the content
    // empty.
    explicit TrainerData(const QString &fileName);
    static std::shared_ptr<TrainerData> initWithFile(const QString &fileName);

    // ---- Content ----

    // Appends one clip per dictionary / a copy of each name, in order.
    // Entries of the wrong kind are skipped.
    static void constructTTCWithArray(const QVariantList &array, ClipList &toArray);
    static void constructSfxWithArray(const QVariantList &array, QStringList &toArray);

    // The clip list of an audio type (0 to 23); null outside that range and
    // for the lists no content file fills.
    AudioPtr getAudioListWithType(std::int32_t audioType) const;
    // The clip list of an exercise type (-1 to 10); null for any other.
    AudioPtr getAudioListWithExType(std::int64_t exerciseType) const;
    // The audio type that cues an exercise type: 11 (pace descriptions)
    // gives 23, an unknown type 0.
    static std::int32_t getAudioClipIndexFromExType(std::int64_t exerciseType);

    // A random video of the type (0 to 4); empty outside that range, for an
    // empty list or a file the package lacks.
    QUrl videoUrlWithType(std::int32_t videoType) const;

    // The operations that reach the audio engine take the app's controller
    // (null: nothing is registered or played) or any clip output.

    // Registers every audio list (types 0 to 23, in turn) and then the start
    // clips' sounds with the controller. Bio, end and away clips are not
    // registered.
    void registerAudioClips(AudioController *controller) const;
    void registerAudioClips(TrainerClipOutput &output) const;
    // Registers the introduction clips only (so any trainer can introduce
    // itself in the selector, whichever is current).
    void registerIntroAudioClips(AudioController *controller) const;
    void registerIntroAudioClips(TrainerClipOutput &output) const;

    // Takes the next clip of the audio type's list and plays it. With
    // `vibration`, cues of types 2 to 13 also vibrate, clip or not.
    void playClipOfTrainerType(std::int32_t audioType, AudioController *controller, bool vibration);
    void playClipOfTrainerType(std::int32_t audioType, TrainerClipOutput &output, bool vibration);
    // The next clip name of the audio type (taken as a play would take it).
    QString getPathForClipOfTrainerType(std::int32_t audioType);
    // Takes the next clip of the exercise type's list and plays it, cutting
    // off a clip still playing. With `vibration`, every step type (0 and
    // above) vibrates, clip or not; the get-ready cue never does.
    void playClipOfExerciseType(std::int64_t exerciseType, AudioController *controller, bool vibration);
    void playClipOfExerciseType(std::int64_t exerciseType, TrainerClipOutput &output, bool vibration);
    QString getPathForClipOfExerciseType(std::int64_t exerciseType);

    // A random clip of the away list (1 short, 2 medium, 3 long); null for
    // another away type or an empty list.
    ClipPtr getAwayClip(std::int32_t awayType) const;
    // The start / end clip of a workout index, the index clamped into the
    // list; null for an empty list.
    ClipPtr getStartClipWithIndex(std::int64_t index) const;
    ClipPtr getEndClipWithIndex(std::int64_t index) const;
    void playStartClipWithIndex(std::int64_t index, AudioController *controller) const;
    void playStartClipWithIndex(std::int64_t index, TrainerClipOutput &output) const;
    void playEndClipWithIndex(std::int64_t index, AudioController *controller) const;
    void playEndClipWithIndex(std::int64_t index, TrainerClipOutput &output) const;

    ClipPtr getBioClip() const { return m_bioTrainerClip; }
    // The texture name of a type (0 to 31); null for type 6, beyond 31, and
    // names the file does not give.
    QString getTexByType(std::int32_t textureType) const;
    QString getName() const { return m_trainerName; }

    // Content fields.
    ClipPtr bioTrainerClip() const { return m_bioTrainerClip; }
    void setBioTrainerClip(ClipPtr clip) { m_bioTrainerClip = std::move(clip); }
    ClipList workoutStartTrainerClip() const { return m_workoutStartTrainerClip; }
    void setWorkoutStartTrainerClip(const ClipList &list) { m_workoutStartTrainerClip = list; }
    ClipList workoutEndTrainerClip() const { return m_workoutEndTrainerClip; }
    void setWorkoutEndTrainerClip(const ClipList &list) { m_workoutEndTrainerClip = list; }
    ClipList shortAwayTrainerClip() const { return m_shortAwayTrainerClip; }
    void setShortAwayTrainerClip(const ClipList &list) { m_shortAwayTrainerClip = list; }
    ClipList mediumAwayTrainerClip() const { return m_mediumAwayTrainerClip; }
    void setMediumAwayTrainerClip(const ClipList &list) { m_mediumAwayTrainerClip = list; }
    ClipList longAwayTrainerClip() const { return m_longAwayTrainerClip; }
    void setLongAwayTrainerClip(const ClipList &list) { m_longAwayTrainerClip = list; }

// The audio lists are kept by audio type; each has its named accessors.
#define KOVA_TRAINER_AUDIO(getter, setter, audioType)                                     \
    AudioPtr getter() const { return m_audio[TrainerContentTypes::audioType]; }            \
    void setter(AudioPtr list) { m_audio[TrainerContentTypes::audioType] = std::move(list); }
    KOVA_TRAINER_AUDIO(audioWarmup, setAudioWarmup, AudioWarmup)
    KOVA_TRAINER_AUDIO(audioWarmupWalk, setAudioWarmupWalk, AudioWarmupWalk)
    KOVA_TRAINER_AUDIO(audioGetReady, setAudioGetReady, AudioGetReady)
    KOVA_TRAINER_AUDIO(audioWalk, setAudioWalk, AudioWalk)
    KOVA_TRAINER_AUDIO(audioJog, setAudioJog, AudioJog)
    KOVA_TRAINER_AUDIO(audioRun, setAudioRun, AudioRun)
    KOVA_TRAINER_AUDIO(audioCooldown, setAudioCooldown, AudioCooldown)
    KOVA_TRAINER_AUDIO(audioCooldownWalk, setAudioCooldownWalk, AudioCooldownWalk)
    KOVA_TRAINER_AUDIO(audioComplete, setAudioComplete, AudioComplete)
    KOVA_TRAINER_AUDIO(audioHalfway, setAudioHalfway, AudioHalfway)
    KOVA_TRAINER_AUDIO(audioEncourage, setAudioEncourage, AudioEncourage)
    KOVA_TRAINER_AUDIO(audioMotivate, setAudioMotivate, AudioMotivate)
    KOVA_TRAINER_AUDIO(audioIntroduction, setAudioIntroduction, AudioIntroduction)
    KOVA_TRAINER_AUDIO(audioPaceDescriptions, setAudioPaceDescriptions, AudioPaceDescriptions)
    KOVA_TRAINER_AUDIO(audioIntroTempoRun, setAudioIntroTempoRun, AudioIntroTempoRun)
    KOVA_TRAINER_AUDIO(audioIntroSteadyRun, setAudioIntroSteadyRun, AudioIntroSteadyRun)
    KOVA_TRAINER_AUDIO(audioIntroFastRun, setAudioIntroFastRun, AudioIntroFastRun)
    KOVA_TRAINER_AUDIO(audioTempoRunDescr, setAudioTempoRunDescr, AudioTempoRunDescr)
    KOVA_TRAINER_AUDIO(audioSteadyRunDescr, setAudioSteadyRunDescr, AudioSteadyRunDescr)
    KOVA_TRAINER_AUDIO(audioFastRunDescr, setAudioFastRunDescr, AudioFastRunDescr)
    KOVA_TRAINER_AUDIO(audioTempoRun, setAudioTempoRun, AudioTempoRun)
    KOVA_TRAINER_AUDIO(audioSteadyRun, setAudioSteadyRun, AudioSteadyRun)
    KOVA_TRAINER_AUDIO(audioFastRun, setAudioFastRun, AudioFastRun)
    KOVA_TRAINER_AUDIO(audioEasyRun, setAudioEasyRun, AudioEasyRun)
#undef KOVA_TRAINER_AUDIO

// The video lists are kept by video type.
#define KOVA_TRAINER_VIDEO(getter, setter, videoType)                                      \
    VideoPtr getter() const { return m_video[TrainerContentTypes::videoType]; }             \
    void setter(VideoPtr list) { m_video[TrainerContentTypes::videoType] = std::move(list); }
    KOVA_TRAINER_VIDEO(videoGetReady, setVideoGetReady, VideoGetReady)
    KOVA_TRAINER_VIDEO(videoIntroduction, setVideoIntroduction, VideoIntroduction)
    KOVA_TRAINER_VIDEO(videoEncourage, setVideoEncourage, VideoEncourage)
    KOVA_TRAINER_VIDEO(videoHalfway, setVideoHalfway, VideoHalfway)
    KOVA_TRAINER_VIDEO(videoComplete, setVideoComplete, VideoComplete)
#undef KOVA_TRAINER_VIDEO

    QString trainerName() const { return m_trainerName; }
    void setTrainerName(const QString &name) { m_trainerName = name; }

// The texture names are kept by texture type.
#define KOVA_TRAINER_TEXTURE(getter, setter, textureType)                                  \
    QString getter() const { return m_textures[textureType]; }                              \
    void setter(const QString &name) { m_textures[textureType] = name; }
    KOVA_TRAINER_TEXTURE(texSearchHeaderName, setTexSearchHeaderName, 0)
    KOVA_TRAINER_TEXTURE(texTimerBkg, setTexTimerBkg, 1)
    KOVA_TRAINER_TEXTURE(texTimerTallBkg, setTexTimerTallBkg, 2)
    KOVA_TRAINER_TEXTURE(texTimerFreerunBkg, setTexTimerFreerunBkg, 3)
    KOVA_TRAINER_TEXTURE(texTimerFreerunTallBkg, setTexTimerFreerunTallBkg, 4)
    KOVA_TRAINER_TEXTURE(texJournalBackground, setTexJournalBackground, 5)
    KOVA_TRAINER_TEXTURE(texWorkoutCompleteBackground, setTexWorkoutCompleteBackground, 7)
    KOVA_TRAINER_TEXTURE(texWorkoutBackground, setTexWorkoutBackground, 8)
    KOVA_TRAINER_TEXTURE(texWorkoutBackgroundTall, setTexWorkoutBackgroundTall, 9)
    KOVA_TRAINER_TEXTURE(texWorkoutTrainer, setTexWorkoutTrainer, 10)
    KOVA_TRAINER_TEXTURE(texWorkoutTrainerSpeech, setTexWorkoutTrainerSpeech, 11)
    KOVA_TRAINER_TEXTURE(texWorkoutProgressMarker, setTexWorkoutProgressMarker, 12)
    KOVA_TRAINER_TEXTURE(texWorkoutGreenbar, setTexWorkoutGreenbar, 13)
    KOVA_TRAINER_TEXTURE(texWorkoutWhitebar, setTexWorkoutWhitebar, 14)
    KOVA_TRAINER_TEXTURE(texWorkoutGraybar, setTexWorkoutGraybar, 15)
    KOVA_TRAINER_TEXTURE(texWorkoutItemBackground, setTexWorkoutItemBackground, 16)
    KOVA_TRAINER_TEXTURE(texWorkoutItemBackgroundFirst, setTexWorkoutItemBackgroundFirst, 17)
    KOVA_TRAINER_TEXTURE(texWorkoutItemBackgroundLast, setTexWorkoutItemBackgroundLast, 18)
    KOVA_TRAINER_TEXTURE(texWorkoutItemNextButton, setTexWorkoutItemNextButton, 19)
    KOVA_TRAINER_TEXTURE(texWorkoutItemPrevButton, setTexWorkoutItemPrevButton, 20)
    KOVA_TRAINER_TEXTURE(texTrainerSelect, setTexTrainerSelect, 21)
    KOVA_TRAINER_TEXTURE(texTrainerJournal, setTexTrainerJournal, 22)
    KOVA_TRAINER_TEXTURE(texTrainerTreadmill, setTexTrainerTreadmill, 23)
    KOVA_TRAINER_TEXTURE(texWorkoutSelectCompleteNormal, setTexWorkoutSelectCompleteNormal, 24)
    KOVA_TRAINER_TEXTURE(texWorkoutSelectCompletePress, setTexWorkoutSelectCompletePress, 25)
    KOVA_TRAINER_TEXTURE(texWorkoutStartCompleteSeasonBkg, setTexWorkoutStartCompleteSeasonBkg, 26)
    KOVA_TRAINER_TEXTURE(texWorkoutStartCompleteBkg, setTexWorkoutStartCompleteBkg, 27)
    KOVA_TRAINER_TEXTURE(texWorkoutTopNavIOS6, setTexWorkoutTopNavIOS6, 28)
    KOVA_TRAINER_TEXTURE(texWorkoutTopNavIOS7, setTexWorkoutTopNavIOS7, 29)
    KOVA_TRAINER_TEXTURE(texBackgroundNoNav, setTexBackgroundNoNav, 30)
    KOVA_TRAINER_TEXTURE(texStatsBkg, setTexStatsBkg, 31)
#undef KOVA_TRAINER_TEXTURE

    // ---- Skin ----

    // Stores the trainer type (0 to 4) and rebuilds the whole skin from it.
    void setType(std::int32_t type);
    void initTrainerSkinConfigurations();

    std::int32_t type() const { return m_type; }
    // First to last; the locations are 0.0, 0.5 and 1.0 for every trainer.
    QList<QColor> controlGradientColors() const { return m_controlGradientColors; }
    QList<double> gradientLocations() const { return m_gradientLocations; }
    QString displayName() const { return m_displayName; }
    QColor textColor() const { return m_textColor; }
    QColor highlightColor() const { return m_highlightColor; }
    QColor tabBarColor() const { return m_tabBarColor; }
    QColor navHeaderBackgroundColor() const { return m_navHeaderBackgroundColor; }
    // The line drawn across the history charts.
    QColor colorForTheLineOfReference() const;
    // The prefix of the trainer's audio file names.
    QString getAudioPrefix() const;
    QString trainerDescription() const;

    // Images of the package, looked up by their names at each call; null
    // when the package has no such image.
    QImage backgroundBottomImage() const;
    QImage backgroundTopImage() const;
    QImage trainerImage() const;
    QImage trainerWorkoutImage() const;
    QImage settingTrainerImage() const;

    QString backgroundBottomImageName() const { return m_backgroundBottomImageName; }
    void setBackgroundBottomImageName(const QString &name) { m_backgroundBottomImageName = name; }
    QString backgroundTopImageName() const { return m_backgroundTopImageName; }
    void setBackgroundTopImageName(const QString &name) { m_backgroundTopImageName = name; }
    QString trainerImageName() const { return m_trainerImageName; }
    void setTrainerImageName(const QString &name) { m_trainerImageName = name; }
    QString settingTrainerImageName() const { return m_settingTrainerImageName; }
    void setSettingTrainerImageName(const QString &name) { m_settingTrainerImageName = name; }
    QString trainerWorkoutImageName() const { return m_trainerWorkoutImageName; }
    void setTrainerWorkoutImageName(const QString &name) { m_trainerWorkoutImageName = name; }

private:
    void loadContent(const QString &fileName);
    static ClipPtr clipAtClampedIndex(const ClipList &list, std::int64_t index);
    static void playClip(const ClipPtr &clip, TrainerClipOutput &output);

    // Content.
    ClipPtr m_bioTrainerClip;
    ClipList m_workoutStartTrainerClip;
    ClipList m_workoutEndTrainerClip;
    ClipList m_shortAwayTrainerClip;
    ClipList m_mediumAwayTrainerClip;
    ClipList m_longAwayTrainerClip;
    std::array<AudioPtr, TrainerContentTypes::kAudioTypeCount> m_audio;
    std::array<VideoPtr, TrainerContentTypes::kVideoTypeCount> m_video;
    QString m_trainerName;
    std::array<QString, TrainerContentTypes::kTextureTypeCount> m_textures;

    // Skin.
    std::int32_t m_type = 0;
    QList<QColor> m_controlGradientColors;
    QList<double> m_gradientLocations;
    QString m_displayName;
    QColor m_textColor;
    QColor m_highlightColor;
    QColor m_tabBarColor;
    QColor m_navHeaderBackgroundColor;
    QString m_backgroundBottomImageName;
    QString m_backgroundTopImageName;
    QString m_trainerImageName;
    QString m_settingTrainerImageName;
    QString m_trainerWorkoutImageName;
};

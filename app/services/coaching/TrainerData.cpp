/*
 * Loads a trainer's content from a property list in the app bundle and answers requests for clips,
 * videos and textures by number. Loading sorts the file's keys into slots indexed by audio, video
 * and texture type, plus lists of text clips for workout starts, workout ends and absences.
 * Playback looks up a list by type, takes its next name and sends that to a TrainerClipOutput.
 * Exercise types are first translated to audio types. Load before asking for content: a slot that
 * was not filled gives a null result, not an error.
 */
#include "app/services/coaching/TrainerData.h"

#include "app/services/plan/PlanFileValues.h"

#include "platform/codec/PropertyList.h"
#include "platform/dispatch/Random.h"
#include "platform/foundation/Bundle.h"

#include <QFile>

#include <algorithm>
#include <limits>

using namespace TrainerContentTypes;

namespace {

// The keyed clip lists of the content file; each loads as a shuffled list.
struct KeyedAudio
{
    const char *key;
    AudioType type;
};
// Audio types without an entry here, such as the tempo, steady, fast and easy runs, get no list
// from loadContent.
constexpr KeyedAudio kKeyedAudio[] = {
    {"audioWarmup", AudioWarmup},       {"audioWarmupWalk", AudioWarmupWalk},
    {"audioGetReady", AudioGetReady},   {"audioWalk", AudioWalk},
    {"audioJog", AudioJog},             {"audioRun", AudioRun},
    {"audioCooldown", AudioCooldown},   {"audioCooldownWalk", AudioCooldownWalk},
    {"audioComplete", AudioComplete},   {"audioHalfway", AudioHalfway},
    {"audioEncourage", AudioEncourage}, {"audioMotivate", AudioMotivate},
    {"audioIntroduction", AudioIntroduction},
};

struct KeyedVideo
{
    const char *key;
    VideoType type;
};
constexpr KeyedVideo kKeyedVideo[] = {
    {"videoGetReady", VideoGetReady}, {"videoIntroduction", VideoIntroduction},
    {"videoEncourage", VideoEncourage}, {"videoHalfway", VideoHalfway},
    {"videoComplete", VideoComplete},
};

// Texture keys of the content file and the texture type each fills. Types 9
// and 31 have no key: no trainer has those textures.
struct KeyedTexture
{
    const char *key;
    int type;
};
// Required and optional textures are loaded in the same way, and a missing name is no error in
// either table.
constexpr KeyedTexture kRequiredTextures[] = {
    {"texSearchHeader", 0},
    {"texTimerBkg", 1},
    {"texTimerTallBkg", 2},
    {"texTimerFreeRunBkg", 3},
    {"texTimerFreeRunTallBkg", 4},
    {"texJournalBackground", 5},
    {"texWorkoutCompleteBackground", 7},
    {"texWorkoutBackground", 8},
    {"texWorkoutTrainer", 10},
    {"texWorkoutTrainerSpeech", 11},
    {"texWorkoutProgressMarker", 12},
    {"texWorkoutGreenbar", 13},
    {"texWorkoutWhitebar", 14},
    {"texWorkoutGraybar", 15},
    {"texWorkoutItemBackground", 16},
    {"texWorkoutItemBackgroundFirst", 17},
    {"texWorkoutItemBackgroundLast", 18},
    {"texWorkoutItemNextButton", 19},
    {"texWorkoutItemPrevButton", 20},
    {"texTrainerSelect", 21},
    {"texTrainerJournal", 22},
    {"texTrainerTreadmill", 23},
    {"texWorkoutTopNavIOS6", 28},
    {"texWorkoutTopNavIOS7", 29},
    {"texBackgroundNoNav", 30},
};
constexpr KeyedTexture kOptionalTextures[] = {
    {"texWorkoutSelectCompleteNormal", 24},
    {"texWorkoutSelectCompletePress", 25},
    {"texWorkoutStartCompleteSeasonBkg", 26},
    {"texWorkoutStartCompleteBkg", 27},
};

// Exercise type -1 to 11 -> audio type; -1 to 10 also have a list of that type.
constexpr std::int64_t kFirstExerciseType = -1;
// Indexed by exercise type plus one, since the first type is -1: cool-down, type 4, is at index 5.
// Entries must stay in this order without gaps.
constexpr std::int32_t kExerciseAudioTypes[] = {
    AudioGetReady,     // -1 get ready
    AudioWarmup,       // 0 warm-up
    AudioWalk,         // 1 walk
    AudioJog,          // 2 jog
    AudioRun,          // 3 run
    AudioCooldown,     // 4 cool-down
    AudioTempoRun,     // 5 tempo run
    AudioSteadyRun,    // 6 steady run
    AudioFastRun,      // 7 fast run
    AudioEasyRun,      // 8 easy run
    AudioWarmupWalk,   // 9 warm-up walk
    AudioCooldownWalk, // 10 cool-down walk
    AudioPaceDescriptions, // 11 pace descriptions (never a step, no list)
};
constexpr std::int64_t kLastExerciseTypeWithList = 10;
constexpr std::int64_t kPaceDescriptionsExerciseType = 11;

// A missing key or a value of another type becomes an empty list, so one bad entry does not stop
// the rest of the load.
QVariantList listValue(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QStringList namesOf(const QVariant &value)
{
    QStringList names;
    TrainerData::constructSfxWithArray(listValue(value), names);
    return names;
}

} // namespace

TrainerData::TrainerData()
{
    initTrainerSkinConfigurations();
}

// Delegates first, so the skin defaults are in place before the file's values are loaded over
// them.
TrainerData::TrainerData(const QString &fileName)
    : TrainerData()
{
    loadContent(fileName);
}

std::shared_ptr<TrainerData> TrainerData::initWithFile(const QString &fileName)
{
    return std::make_shared<TrainerData>(fileName);
}

// Each early return comes before the first member is assigned, so a file that is missing,
// unreadable or not a dictionary at its root leaves the object as the constructor made it.
void TrainerData::loadContent(const QString &fileName)
{
    const QString path = platform::Bundle::main().pathForResource(fileName, QStringLiteral("plist"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const std::optional<QVariant> root = platform::PropertyList::parse(file.readAll());
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap content = root->toMap();
    // A missing key gives an invalid QVariant, which the conversion helpers below have to accept.
    const auto value = [&content](const char *key) { return content.value(QLatin1String(key)); };

    m_bioTrainerClip = std::make_shared<TrainerTextClip>(
        TrainerTextClip::initWithDictionary(PlanFileValues::dictionaryValue(value("bio"))));

    // After a load each keyed slot holds a list object, even when its key is missing; that list is
    // then empty and getSfx returns a null name.
    for (const KeyedAudio &keyed : kKeyedAudio)
        m_audio[keyed.type] = std::make_shared<TrainerAudio>(TrainerAudio::TrainerAudioPlayShuffled,
                                                             namesOf(value(keyed.key)));
    for (const KeyedVideo &keyed : kKeyedVideo)
        m_video[keyed.type] = std::make_shared<TrainerVideo>(namesOf(value(keyed.key)));

    // These calls append, while the audio and video slots above are replaced, so loading twice
    // into one object would double the text clips.
    constructTTCWithArray(listValue(value("longAway")), m_longAwayTrainerClip);
    constructTTCWithArray(listValue(value("mediumAway")), m_mediumAwayTrainerClip);
    constructTTCWithArray(listValue(value("shortAway")), m_shortAwayTrainerClip);
    constructTTCWithArray(listValue(value("workoutEnd")), m_workoutEndTrainerClip);
    constructTTCWithArray(listValue(value("workoutStart")), m_workoutStartTrainerClip);

    // A missing texture name, required or optional, stays null: screens then
    // show no image rather than fail.
    m_trainerName = PlanFileValues::stringValue(value("trainerName"));
    for (const KeyedTexture &keyed : kRequiredTextures)
        m_textures[keyed.type] = PlanFileValues::stringValue(value(keyed.key));
    for (const KeyedTexture &keyed : kOptionalTextures)
        m_textures[keyed.type] = PlanFileValues::stringValue(value(keyed.key));
}

// Entries that are not dictionaries are skipped, so positions in the result can differ from those
// in the file. The clips added are never null, which registerAudioClips relies on.
void TrainerData::constructTTCWithArray(const QVariantList &array, ClipList &toArray)
{
    for (const QVariant &entry : array) {
        if (entry.typeId() == QMetaType::QVariantMap)
            toArray.append(std::make_shared<TrainerTextClip>(TrainerTextClip::initWithDictionary(entry.toMap())));
    }
}

void TrainerData::constructSfxWithArray(const QVariantList &array, QStringList &toArray)
{
    for (const QVariant &entry : array) {
        const QString name = PlanFileValues::stringValue(entry);
        // Only null names are dropped.
        if (!name.isNull())
            toArray.append(name);
    }
}

TrainerData::AudioPtr TrainerData::getAudioListWithType(std::int32_t audioType) const
{
    if (audioType < 0 || audioType >= kAudioTypeCount)
        return nullptr;
    return m_audio[static_cast<std::size_t>(audioType)];
}

// The range check must come first: getAudioClipIndexFromExType falls back to warm-up for unknown
// types, so without it a bad type would return the warm-up list. Type 11 has an audio type but no
// list, and gets null here.
TrainerData::AudioPtr TrainerData::getAudioListWithExType(std::int64_t exerciseType) const
{
    if (exerciseType < kFirstExerciseType || exerciseType > kLastExerciseTypeWithList)
        return nullptr;
    return getAudioListWithType(getAudioClipIndexFromExType(exerciseType));
}

// Types outside -1 to 11 map to warm-up, so the table is never read out of bounds.
std::int32_t TrainerData::getAudioClipIndexFromExType(std::int64_t exerciseType)
{
    if (exerciseType < kFirstExerciseType || exerciseType > kPaceDescriptionsExerciseType)
        return AudioWarmup;
    return kExerciseAudioTypes[exerciseType - kFirstExerciseType];
}

QUrl TrainerData::videoUrlWithType(std::int32_t videoType) const
{
    // The type comes in as a plain integer, so it is checked before it indexes the array.
    if (videoType < 0 || videoType >= kVideoTypeCount)
        return {};
    const VideoPtr &list = m_video[static_cast<std::size_t>(videoType)];
    return list ? list->getRandomVideoUrl() : QUrl();
}

void TrainerData::registerAudioClips(TrainerClipOutput &output) const
{
    // Slots that no key filled are null and are passed over.
    for (const AudioPtr &list : m_audio) {
        if (list)
            list->registerAudioClips(output);
    }
    // Start clips are held as text clips, not in the audio slots, so their sounds are registered
    // separately.
    for (const ClipPtr &clip : m_workoutStartTrainerClip)
        output.addSoundWithName(clip->sfxName(), 0);
}

void TrainerData::registerIntroAudioClips(TrainerClipOutput &output) const
{
    if (const AudioPtr &list = m_audio[AudioIntroduction])
        list->registerAudioClips(output);
}

// Not a plain lookup: getSfx advances the list, so each call uses up a clip and the next call
// usually gives another.
QString TrainerData::getPathForClipOfTrainerType(std::int32_t audioType)
{
    const AudioPtr list = getAudioListWithType(audioType);
    return list ? list->getSfx() : QString();
}

// Plays the next clip of the type without stopping one that is still speaking, unlike
// playClipOfExerciseType. Vibration depends only on the flag and the type, so a cue with no clip
// to play can still vibrate.
void TrainerData::playClipOfTrainerType(std::int32_t audioType, TrainerClipOutput &output, bool vibration)
{
    const QString sfx = getPathForClipOfTrainerType(audioType);
    if (!sfx.isNull())
        output.playSoundWithName(sfx);
    // Step and progress cues (walk to halfway) vibrate; introductions,
    // encouragement and the like never do.
    if (vibration && audioType >= AudioWalk && audioType <= AudioHalfway)
        output.triggerVibration();
}

QString TrainerData::getPathForClipOfExerciseType(std::int64_t exerciseType)
{
    const AudioPtr list = getAudioListWithExType(exerciseType);
    return list ? list->getSfx() : QString();
}

// The name is fetched first, so when the new step has no clip, the one now speaking is left to
// finish.
void TrainerData::playClipOfExerciseType(std::int64_t exerciseType, TrainerClipOutput &output, bool vibration)
{
    const QString sfx = getPathForClipOfExerciseType(exerciseType);
    if (!sfx.isNull()) {
        // A new step's cue cuts off whatever clip is still speaking.
        if (output.isSoundPlaying())
            output.stopSound();
        output.playSoundWithName(sfx);
    }
    // Get ready is type -1 and so never vibrates. A step without a clip still does when asked.
    if (vibration && exerciseType >= 0)
        output.triggerVibration();
}

// Picks a random greeting for the length of absence. AwayNone and unknown values give null, as
// does an empty list.
TrainerData::ClipPtr TrainerData::getAwayClip(std::int32_t awayType) const
{
    const ClipList *list = nullptr;
    switch (awayType) {
    case AwayShort: list = &m_shortAwayTrainerClip; break;
    case AwayMedium: list = &m_mediumAwayTrainerClip; break;
    case AwayLong: list = &m_longAwayTrainerClip; break;
    default: return nullptr;
    }
    if (list->isEmpty())
        return nullptr;
    // The size is not zero here, because the empty case has returned; otherwise the modulo would
    // divide by zero. With 4 clips and a draw of 10, the clip at index 2 is chosen.
    const auto index = platform::Random::shared().next32() % static_cast<std::uint32_t>(list->size());
    return list->at(index);
}

// Lets callers pass any workout index: beyond the end the last clip repeats, and a negative index
// gives the first. In a list of 5, index 7 gives clip 4 and index -3 gives clip 0.
TrainerData::ClipPtr TrainerData::clipAtClampedIndex(const ClipList &list, std::int64_t index)
{
    if (list.isEmpty())
        return nullptr;
    // The index is taken as a 32-bit value, as the workout indexes are.
    const auto index32 = static_cast<std::int32_t>(index);
    // The empty check above is also needed for this line, since clamping to an upper bound of -1
    // would be undefined.
    const qsizetype clamped = std::clamp<qsizetype>(index32, 0, list.size() - 1);
    return list.at(clamped);
}

TrainerData::ClipPtr TrainerData::getStartClipWithIndex(std::int64_t index) const
{
    return clipAtClampedIndex(m_workoutStartTrainerClip, index);
}

TrainerData::ClipPtr TrainerData::getEndClipWithIndex(std::int64_t index) const
{
    return clipAtClampedIndex(m_workoutEndTrainerClip, index);
}

// Takes the null clip that an empty list produces, so the two callers below need no check of their
// own.
void TrainerData::playClip(const ClipPtr &clip, TrainerClipOutput &output)
{
    if (clip)
        output.playSoundWithName(clip->sfxName());
}

void TrainerData::playStartClipWithIndex(std::int64_t index, TrainerClipOutput &output) const
{
    playClip(getStartClipWithIndex(index), output);
}

void TrainerData::playEndClipWithIndex(std::int64_t index, TrainerClipOutput &output) const
{
    playClip(getEndClipWithIndex(index), output);
}

// Returns a texture name, not an image. Types 9 and 31 pass the check, but loadContent assigns
// them no name.
QString TrainerData::getTexByType(std::int32_t textureType) const
{
    if (textureType < 0 || textureType >= kTextureTypeCount || textureType == kUnusedTextureType)
        return {};
    return m_textures[static_cast<std::size_t>(textureType)];
}

/*
 * Loads the trainers once, in type order, and keeps the user's choice among them in the standard
 * user defaults. The stored number is the link between the two halves: setCurrentTrainerType
 * writes it, currentTrainerType brings it into range, and currentTrainer looks up the loaded
 * object with it. Settings have no copy in the object, so separate managers read the same values.
 * Changes to the current trainer and skin are announced through the notification centre.
 */
#include "app/services/coaching/TrainerManager.h"

#include "app/services/history/DBDataHelperManager.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace {

platform::UserDefaults &defaults()
{
    return platform::UserDefaults::standard();
}

constexpr double kSecondsPerDay = 86400.0;
constexpr double kShortAwaySeconds = 7 * kSecondsPerDay;
constexpr double kMediumAwaySeconds = 14 * kSecondsPerDay;
constexpr double kLongAwaySeconds = 28 * kSecondsPerDay;

} // namespace

TrainerManager &TrainerManager::sharedManager()
{
    // A function-local static is initialised exactly once, even when the
    // first calls race (start-up reads it from a background queue too).
    static TrainerManager manager;
    return manager;
}

TrainerManager::TrainerManager()
{
    initTrainerData();
}

void TrainerManager::initTrainerData()
{
    // In trainer-type order: trainer i has type i.
    m_trainerFiles = {
        QStringLiteral("assets/data/trainerDefault"),
        QStringLiteral("assets/data/trainerPrancehorn"),
        QStringLiteral("assets/data/trainerDrill"),
        QStringLiteral("assets/data/trainerZombie"),
        QStringLiteral("assets/data/trainerGym"),
    };
    for (qsizetype i = 0; i < m_trainerFiles.size(); ++i) {
        TrainerPtr trainer = TrainerData::initWithFile(m_trainerFiles.at(i));
        // The content file does not set the type. Without this call each trainer would keep type
        // 0, and trainerWithType would find only the first.
        trainer->setType(static_cast<std::int32_t>(i));
        m_trainers.append(std::move(trainer));
    }
    // The stored trainer alone marks a first launch, so later launches keep the user's settings.
    if (!defaults().hasObjectForKey(kCurrentTrainerKey))
        reset();
}

TrainerManager::TrainerPtr TrainerManager::trainerWithType(std::int32_t type) const
{
    for (const TrainerPtr &trainer : m_trainers) {
        if (trainer->type() == type)
            return trainer;
    }
    return nullptr;
}

std::int32_t TrainerManager::currentTrainerType() const
{
    const qint64 stored = defaults().integerForKey(kCurrentTrainerKey);
    // The range is checked in 64 bits, before narrowing: 4294967297 would otherwise shrink to 1
    // and pass as a valid type. Here it gives 0.
    return (stored >= 0 && stored < kTrainerCount) ? static_cast<std::int32_t>(stored) : 0;
}

void TrainerManager::setCurrentTrainerType(std::int32_t type)
{
    defaults().setInteger(type, kCurrentTrainerKey);
    defaults().synchronize();
    // Posted after the write, so an observer that asks for the current trainer gets the new one.
    platform::NotificationCenter::defaultCenter().postNotification(kTrainerTypeChangedNotification);
}

TrainerManager::TrainerPtr TrainerManager::currentTrainer() const
{
    return trainerWithType(currentTrainerType());
}

float TrainerManager::trainerAudioVolume() const
{
    return defaults().floatForKey(kTrainerVolumeKey);
}

void TrainerManager::setTrainerAudioVolume(float volume)
{
    defaults().setFloat(volume, kTrainerVolumeKey);
    defaults().synchronize();
}

bool TrainerManager::halfwayAudio() const
{
    return defaults().boolForKey(kHalfwayAudioKey);
}

void TrainerManager::setHalfwayAudio(bool on)
{
    defaults().setBool(on, kHalfwayAudioKey);
    defaults().synchronize();
}

bool TrainerManager::vibration() const
{
    return defaults().boolForKey(kVibrationKey);
}

void TrainerManager::setVibration(bool on)
{
    defaults().setBool(on, kVibrationKey);
    defaults().synchronize();
}

void TrainerManager::reset()
{
    setCurrentTrainerType(0);
    setTrainerAudioVolume(1.0f);
    setHalfwayAudio(true);
    setVibration(false);
}

void TrainerManager::registerTrainerIntroAudio(AudioController *controller) const
{
    for (const TrainerPtr &trainer : m_trainers)
        trainer->registerIntroAudioClips(controller);
}

void TrainerManager::registerTrainerIntroAudio(TrainerClipOutput &output) const
{
    for (const TrainerPtr &trainer : m_trainers)
        trainer->registerIntroAudioClips(output);
}

std::int32_t TrainerManager::getTrainerAwayTypeFromLastWorkout() const
{
    return awayTypeForSeconds(DBDataHelperManager::sharedManager().awayTimeOfLastWorkout());
}

// Tests the longest limit first, since a long absence also passes the shorter ones. Each limit
// belongs to its own class: exactly 7 days is already short. 20 days are 1728000 seconds, under
// the long limit of 2419200 but over the medium one of 1209600, so the result is medium.
std::int32_t TrainerManager::awayTypeForSeconds(double seconds)
{
    if (seconds >= kLongAwaySeconds)
        return TrainerContentTypes::AwayLong;
    if (seconds >= kMediumAwaySeconds)
        return TrainerContentTypes::AwayMedium;
    if (seconds >= kShortAwaySeconds)
        return TrainerContentTypes::AwayShort;
    return TrainerContentTypes::AwayNone;
}

void TrainerManager::updateSkin() const
{
    platform::NotificationCenter::defaultCenter().postNotification(kTrainerReskinNotification);
}

/*
 * Turns one step of the plan file into an object and answers questions about it. The constructor
 * reads four keys through PlanFileValues, so a value of the wrong kind becomes 0 or a null string
 * rather than an error. The cue sound is then chosen from the name, while the running and walking
 * tests look only at the type number, so the two can disagree.
 */
#include "app/services/plan/ExerciseItem.h"

#include "app/services/plan/ExerciseType.h"
#include "app/services/plan/PlanFileValues.h"

#include <array>
#include <utility>

const QString ExerciseItem::kDefaultSoundName = QStringLiteral("default");

ExerciseItem::ExerciseItem(const QVariantMap &dictionary)
    : m_exerciseType(PlanFileValues::integerValue(dictionary.value(QStringLiteral("type"))))
    , m_exerciseName(PlanFileValues::stringValue(dictionary.value(QStringLiteral("name"))))
    , m_exerciseDescription(PlanFileValues::stringValue(dictionary.value(QStringLiteral("description"))))
    , m_exerciseDurationSeconds(PlanFileValues::integerValue(dictionary.value(QStringLiteral("duration"))))
{
}

QString ExerciseItem::description() const
{
    return m_exerciseName + u'<' + QString::number(m_exerciseDurationSeconds) + QStringLiteral("s>");
}

QString ExerciseItem::exerciseSound() const
{
    // Exact names first, in this order; only then the cool-down family.
    static const std::array<std::pair<QString, QString>, 6> kSoundsByName = {{
        {QStringLiteral("WALK"), QStringLiteral("walk.caf")},
        {QStringLiteral("RUN"), QStringLiteral("run.caf")},
        {QStringLiteral("JOG"), QStringLiteral("jog.caf")},
        {QStringLiteral("TEMPO RUN"), QStringLiteral("tempo_run.caf")},
        {QStringLiteral("STEADY RUN"), QStringLiteral("steady_run.caf")},
        {QStringLiteral("FAST RUN"), QStringLiteral("fast_run.caf")},
    }};
    // Whole names are compared, so "TEMPO RUN" never matches "RUN", and "EASY RUN" falls through
    // to the default sound.
    for (const auto &[name, sound] : kSoundsByName) {
        if (m_exerciseName == name)
            return sound;
    }
    if (m_exerciseName.contains(QStringLiteral("COOL DOWN")))
        return QStringLiteral("cool_down.caf");
    return kDefaultSoundName;
}

bool ExerciseItem::isExerciseForRunning() const
{
    // isJog leaves EasyRun out, so it is added here.
    return ExerciseType::isJog(m_exerciseType) || m_exerciseType == ExerciseType::EasyRun;
}

bool ExerciseItem::isExerciseForWalking() const
{
    // Warmup (0) is in neither group, and a step without a type reads as 0.
    return m_exerciseType == ExerciseType::Walk || m_exerciseType == ExerciseType::Cooldown
        || m_exerciseType == ExerciseType::WarmupWalk || m_exerciseType == ExerciseType::CooldownWalk;
}

#include "app/services/plan/WorkoutItem.h"

#include "app/services/plan/PlanFileValues.h"
#include "app/base/foundation/ArrayMap.h"

WorkoutItem::WorkoutItem(const QVariantMap &dictionary)
    : m_name(PlanFileValues::stringValue(dictionary.value(QStringLiteral("name"))))
    , m_description(PlanFileValues::stringValue(dictionary.value(QStringLiteral("description"))))
{
    // A step that is not a dictionary still takes its place, as an empty
    // step, so that the positions of the later steps stay as in the file.
    const QVariant exercises = dictionary.value(QStringLiteral("Exercises"));
    const QVariantList steps =
        exercises.typeId() == QMetaType::QVariantList ? exercises.toList() : QVariantList();
    m_exerciseItems.reserve(steps.size());
    for (const QVariant &step : steps)
        m_exerciseItems.append(std::make_shared<ExerciseItem>(PlanFileValues::dictionaryValue(step)));
}

qint64 WorkoutItem::getTotalWorkoutTimeInSeconds() const
{
    qint64 total = 0;
    for (const auto &item : m_exerciseItems)
        total += item->exerciseDurationSeconds();
    return total;
}

void WorkoutItem::getTotalWorkoutMinutes(qint64 *minutes, qint64 *seconds) const
{
    const qint64 total = getTotalWorkoutTimeInSeconds();
    if (minutes)
        *minutes = total / 60;
    if (seconds)
        *seconds = total % 60;
}

QString WorkoutItem::totalTimeString() const
{
    const qint64 total = getTotalWorkoutTimeInSeconds();
    return QStringLiteral("%1:%2")
        .arg(total / 60, 2, 10, QLatin1Char('0'))
        .arg(total % 60, 2, 10, QLatin1Char('0'));
}

std::shared_ptr<ExerciseItem> WorkoutItem::getExercise(qint64 index) const
{
    return ArrayMap::safeObjectAtIndex(m_exerciseItems, index).value_or(nullptr);
}

qint64 WorkoutItem::getExerciseWorkoutTimeInSeconds(qint64 count) const
{
    qint64 total = 0;
    for (qint64 index = 0; index < count; ++index) {
        const auto position = ArrayMap::clampedIndex(index, m_exerciseItems.size());
        if (!position)
            return 0;
        // Every further read lands on the same clamped position; add the
        // rest at once instead of walking an arbitrarily large count.
        if (*position != index) {
            total += (count - index) * m_exerciseItems.at(*position)->exerciseDurationSeconds();
            break;
        }
        total += m_exerciseItems.at(*position)->exerciseDurationSeconds();
    }
    return total;
}

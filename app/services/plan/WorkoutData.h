#pragma once

#include "app/services/plan/WorkoutItem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>

// The running plan: the workouts in plan order. The position of a workout in
// workoutItems() is its workout index: 0 ... 26 the plan, 27 the free run.
class WorkoutData
{
public:
    // The free run's workout index, the last item of the shipped plan.
    static constexpr qint64 kFreeRunWorkoutIndex = 27;

    WorkoutData() = default;
    // One workout per element, in order.
    explicit WorkoutData(const QVariantList &workouts);

    // The plan in the app package's resource "name.plist" (name without the
    // extension, e.g. "assets/data/workoutData"). A missing or unreadable
    // file, or one whose root is not an array, gives an empty plan.
    static std::shared_ptr<WorkoutData> initWithFile(const QString &name);
    // The same from the bytes of a property list.
    static std::shared_ptr<WorkoutData> fromPropertyList(const QByteArray &bytes);

    qsizetype getWorkoutItemCount() const { return m_workoutItems.size(); }
    QList<std::shared_ptr<WorkoutItem>> workoutItems() const { return m_workoutItems; }
    void setWorkoutItems(const QList<std::shared_ptr<WorkoutItem>> &items) { m_workoutItems = items; }

private:
    QList<std::shared_ptr<WorkoutItem>> m_workoutItems;
};

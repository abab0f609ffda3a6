#pragma once

#include "app/services/plan/ExerciseItem.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

// One workout of the plan: its display name ("WEEK 1 DAY 1"), a description
// and its steps in order. Item 0 is the lead-in: the run engine never times
// it, but its duration belongs to the workout's total.
class WorkoutItem
{
public:
    WorkoutItem() = default;
    // Reads "name", "description" and one step per element of "Exercises".
    explicit WorkoutItem(const QVariantMap &dictionary);

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    QString description() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    QList<std::shared_ptr<ExerciseItem>> exerciseItems() const { return m_exerciseItems; }
    void setExerciseItems(const QList<std::shared_ptr<ExerciseItem>> &items) { m_exerciseItems = items; }

    qsizetype getExerciseCount() const { return m_exerciseItems.size(); }
    // Seconds of all steps, the lead-in included.
    qint64 getTotalWorkoutTimeInSeconds() const;
    void getTotalWorkoutMinutes(qint64 *minutes, qint64 *seconds) const;
    // "MM:SS" of the total; the minutes grow past two digits ("100:00").
    QString totalTimeString() const;

    // The step at index clamped into the list (past the end gives the last
    // step); null only for a workout without steps.
    std::shared_ptr<ExerciseItem> getExercise(qint64 index) const;
    // Seconds of the first count steps, each read with the clamped read, so a
    // count past the end adds the last step again for every missing step.
    qint64 getExerciseWorkoutTimeInSeconds(qint64 count) const;

private:
    QString m_name;
    QString m_description;
    QList<std::shared_ptr<ExerciseItem>> m_exerciseItems;
};

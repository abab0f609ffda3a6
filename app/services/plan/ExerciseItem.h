#pragma once

#include <QString>
#include <QVariantMap>
#include <QtGlobal>

// One timed step of a plan workout, as the plan file lists it. Built once
// when the plan loads; nothing changes it afterwards.
class ExerciseItem
{
public:
    // The sound of a step the plan has no own sound for: the system's
    // default notification sound.
    static const QString kDefaultSoundName;

    ExerciseItem() = default;
    // Reads "name", "description", "duration" and "type"; a missing text
    // stays null and a missing number reads as 0.
    explicit ExerciseItem(const QVariantMap &dictionary);

    qint64 exerciseType() const { return m_exerciseType; }
    void setExerciseType(qint64 type) { m_exerciseType = type; }
    // In capitals in the plan ("WALK", "JOG", "COOL DOWN" ...).
    QString exerciseName() const { return m_exerciseName; }
    void setExerciseName(const QString &name) { m_exerciseName = name; }
    QString exerciseDescription() const { return m_exerciseDescription; }
    void setExerciseDescription(const QString &text) { m_exerciseDescription = text; }
    qint64 exerciseDurationSeconds() const { return m_exerciseDurationSeconds; }
    void setExerciseDurationSeconds(qint64 seconds) { m_exerciseDurationSeconds = seconds; }

    // Diagnostic text: the name and the duration, as in "WALK<90s>".
    QString description() const;

    // The cue sound of the step, chosen by its exact name; a name containing
    // "COOL DOWN" gives the cool-down sound, anything else the default sound.
    QString exerciseSound() const;

    // Kept with the step for completeness; the run engine's jog and walk
    // totals use ExerciseType::isJog and ExerciseType::isWalk instead.
    bool isExerciseForRunning() const;
    bool isExerciseForWalking() const;

private:
    qint64 m_exerciseType = 0;
    QString m_exerciseName;
    QString m_exerciseDescription;
    qint64 m_exerciseDurationSeconds = 0;
};

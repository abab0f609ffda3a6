#pragma once

#include <QList>
#include <QString>

#include <memory>

class ExerciseItem;
class WorkoutItem;

namespace platform::ui {
class Image;
}

// A plan workout grouped for its preview: the warm-up, one block of steps
// and the cool-down. When the block is several back-to-back copies of one
// group, the block is that group once and repeatCount says how many copies
// run. Two steps are the same step when their names and durations are
// equal (the type is not compared).
class WorkoutDetailsModel
{
public:
    using Step = std::shared_ptr<ExerciseItem>;

    // The grouped model; null for no workout or a workout of fewer than two
    // steps (a warm-up slot and a cool-down are needed to frame the block).
    // The warm-up is the first step named "WARM UP!"; when there is none
    // before the last step the preview has no warm-up row and the block is
    // every step after the first (the plan's lead-in) and before the last.
    static std::shared_ptr<WorkoutDetailsModel> initWithWorkout(const std::shared_ptr<WorkoutItem> &workout);

    // "1min30sec", "1min", "45sec", "" for 0 s; a null text for a missing
    // step or a negative duration.
    static QString durationStringForExercise(const Step &step);
    // The step's picture by type: 0 "wd_warmUp", 1 "wd_walk", 2 "wd_jog",
    // 4 "wd_coolDown"; empty for any other type or no step.
    static QString imageNameForExercise(const Step &step);
    static platform::ui::Image imageForExercise(const Step &step);
    // Name without surrounding "!" and capitalised word by word
    // ("WARM UP!" → "Warm Up").
    static QString displayNameForExercise(const Step &step);
    // Every word's first letter upper case, the rest lower case.
    static QString capitalised(const QString &text);
    static bool sameStep(const Step &a, const Step &b);

    Step warmUpExercises() const { return m_warmUp; }
    QList<Step> repeatExercises() const { return m_repeat; }
    quint64 repeatCount() const { return m_repeatCount; }
    Step coolDownExercises() const { return m_coolDown; }

private:
    Step m_warmUp;
    QList<Step> m_repeat;
    quint64 m_repeatCount = 1;
    Step m_coolDown;
};

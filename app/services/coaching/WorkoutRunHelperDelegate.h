#pragma once

#include <QtGlobal>

// The workout screen's view of a running workout. Every operation has a
// do-nothing default, so a listener overrides only what it shows.
class WorkoutRunHelperDelegate
{
public:
    virtual ~WorkoutRunHelperDelegate() = default;

    // Every second: seconds left in the plan, seconds run in the current
    // step, the step's planned length, and seconds run in the whole workout.
    virtual void didTimerUpdate(quint64 totalSecondsLeft, quint64 currentTimeExercised,
                                quint64 currentExerciseTotalTime, quint64 totalExercisedTime)
    {
    }
    // A new step has become current.
    virtual void didCompletedExercise() {}
    // The workout is complete and saved.
    virtual void didCompletedWorkout() {}
    virtual void didPause() {}
    virtual void didResume() {}
};

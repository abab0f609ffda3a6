/*
 * Defines the stored record of one plan step within a run and its link to the log that owns it. A
 * single macro list names the attributes; it is expanded here for the class members and again in
 * entityDescription() for the schema, so the two cannot drift apart. A new record has to be
 * inserted into a context before a save can write it.
 */
#pragma once

#include "app/services/history/RecordAccessors.h"
#include "platform/store/FetchRequest.h"

#include <memory>

// A declaration is enough here, as the header handles the log through shared pointers; code that
// uses its members needs WorkoutLogRecord.h.
class WorkoutLogRecord;

// One interval (plan step) of a run; times in seconds since 1970, durations in
// whole seconds.
#define EXERCISE_LOG_RECORD_ATTRIBUTES(X) \
    X(Float, distance, setDistance)                                                                                    \
    X(Float, exercisePace, setExercisePace)                                                                            \
    X(Int32, exerciseTime, setExerciseTime)                                                                            \
    X(Int32, exerciseType, setExerciseType)                                                                            \
    X(Int32, totalTime, setTotalTime)                                                                                  \
    X(Int32, workoutId, setWorkoutId)                                                                                  \
    X(Double, exerciseStartTime, setExerciseStartTime)                                                                 \
    X(Double, exerciseEndTime, setExerciseEndTime)                                                                     \
    X(Int32, exerciseIndex, setExerciseIndex)                                                                          \
    X(Bool, shortExercise, setShortExercise)

class ExerciseLogRecord : public platform::ManagedObject
{
public:
    // A record of the log database's model, in no context until inserted.
    ExerciseLogRecord();

    static platform::EntityDescription entityDescription();
    static platform::FetchRequest fetchRequest();

    // Adding, renaming or retyping an entry of the list changes the stored schema too.
    KOVA_RECORD_ATTRIBUTES(EXERCISE_LOG_RECORD_ATTRIBUTES)

    // The owning log (inverse of its "exerciseLog").
    std::shared_ptr<WorkoutLogRecord> workoutLog() const;
    void setWorkoutLog(const std::shared_ptr<WorkoutLogRecord> &log);
};

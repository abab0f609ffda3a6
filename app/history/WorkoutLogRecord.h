/*
 * Declares the stored form of one workout run: plain values from an attribute list, plus links to
 * its intervals, pause events and route. The list is expanded inside the class into getters and
 * setters, and its entries also have the shape that the attribute description macro takes. The
 * links are declared by hand, because the macro kinds cover only plain values. A record starts
 * outside any context, so creating one does not by itself put it in the database.
 */
#pragma once

#include "app/history/RecordAccessors.h"
#include "platform/store/FetchRequest.h"

#include <memory>

// Forward declarations are enough here, since the class only names these types inside shared_ptr.
// Code that looks into an interval, pause event or route must include that record's own header.
class ExerciseLogRecord;
class PauseEventRecord;
class GpsRouteDataRecord;

// Attributes of one workout run, in the model's declaration order. Distances
// in miles, paces in seconds per mile, points in time in seconds since 1970.
#define WORKOUT_LOG_RECORD_ATTRIBUTES(X)                                                                               \
    X(Int32, commentTotal, setCommentTotal)                                                                            \
    X(Float, distance, setDistance)                                                                                    \
    X(Int32, highFiveTotal, setHighFiveTotal)                                                                          \
    X(Bool, isCompleted, setIsCompleted)                                                                               \
    X(Float, jogDistance, setJogDistance)                                                                              \
    X(Float, jogPace, setJogPace)                                                                                      \
    X(Float, jogTime, setJogTime)                                                                                      \
    X(String, message, setMessage)                                                                                     \
    X(Bool, skippedInterval, setSkippedInterval)                                                                       \
    X(Int32, totalTime, setTotalTime)                                                                                  \
    X(Bool, uploaded, setUploaded)                                                                                     \
    X(Float, walkDistance, setWalkDistance)                                                                            \
    X(Float, walkPace, setWalkPace)                                                                                    \
    X(Float, walkTime, setWalkTime)                                                                                    \
    X(Float, calories, setCalories)                                                                                    \
    X(String, workoutGuid, setWorkoutGuid)                                                                             \
    X(Int32, workoutId, setWorkoutId)                                                                                  \
    X(Int32, workoutIndex, setWorkoutIndex)                                                                            \
    X(Double, workoutStartTime, setWorkoutStartTime)                                                                   \
    X(Double, workoutEndTime, setWorkoutEndTime)                                                                       \
    X(Int32, workoutTime, setWorkoutTime)                                                                              \
    X(Int32, workoutStatus, setWorkoutStatus)                                                                          \
    X(Int32, feeling, setFeeling)                                                                                      \
    X(Float, pace, setPace)                                                                                            \
    X(String, visibility, setVisibility)                                                                               \
    X(Bool, shortWorkout, setShortWorkout)                                                                             \
    X(Int32, increaseExerciseSerialNumber, setIncreaseExerciseSerialNumber)                                            \
    X(Int16, forceQuitExerciseIndex, setForceQuitExerciseIndex)                                                        \
    X(Int32, forceQuitExerciseTime, setForceQuitExerciseTime)

// One workout run with its intervals, pause events and route. Deleting a log
// deletes those with it.
class WorkoutLogRecord : public platform::ManagedObject
{
public:
    // A record of the log database's model, in no context until inserted.
    WorkoutLogRecord();

    // Static, as are fetch requests below: both concern the entity as a whole and need no record
    // at hand.
    static platform::EntityDescription entityDescription();
    static platform::FetchRequest fetchRequest();

    // X(Int32, totalTime, setTotalTime) becomes qint32 totalTime() const and void
    // setTotalTime(qint32), both using the key "totalTime". Start and end times are Double because
    // a float near 1.7 billion seconds moves in steps of 128 seconds. For workoutGuid, null and
    // empty differ: the journal delete reads the raw value and takes null as never synced, but
    // empty as uploaded without an id.
    WORKOUT_LOG_RECORD_ATTRIBUTES(KOVA_RECORD_ACCESSORS)

    // Intervals and pause events are sets: no order is kept.
    QList<std::shared_ptr<ExerciseLogRecord>> exerciseLog() const;
    // The getter returns its list by value, so appending to that list leaves the log unchanged;
    // the set is changed through add and remove. The records in the list are shared, though, so an
    // edit to one is seen by every holder.
    void addExerciseLogObject(const std::shared_ptr<ExerciseLogRecord> &exercise);
    // Takes the record itself rather than a position, as positions mean nothing in a set.
    void removeExerciseLogObject(const std::shared_ptr<ExerciseLogRecord> &exercise);
    QList<std::shared_ptr<PauseEventRecord>> pauseEvent() const;
    // Code that needs the events in sequence has to sort them by a value they carry, not by the
    // order in which they were added.
    void addPauseEventObject(const std::shared_ptr<PauseEventRecord> &event);
    void removePauseEventObject(const std::shared_ptr<PauseEventRecord> &event);
    // A log has one route rather than a set, so a plain setter replaces the add and remove pair.
    // The pointer type allows null, so test it before use.
    std::shared_ptr<GpsRouteDataRecord> routeData() const;
    void setRouteData(const std::shared_ptr<GpsRouteDataRecord> &route);
};

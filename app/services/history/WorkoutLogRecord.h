#pragma once

#include "app/services/history/PlanStep.h"
#include "app/services/history/RecordAccessors.h"
#include "platform/foundation/Error.h"
#include "platform/store/FetchRequest.h"

#include <QByteArray>

#include <memory>
#include <optional>

class ExerciseLogRecord;
class PauseEventRecord;
class GpsRouteDataRecord;
class DateFormatter;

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

    static platform::EntityDescription entityDescription();
    static platform::FetchRequest fetchRequest();

    KOVA_RECORD_ATTRIBUTES(WORKOUT_LOG_RECORD_ATTRIBUTES)

    // Intervals and pause events are sets: no order is kept.
    QList<std::shared_ptr<ExerciseLogRecord>> exerciseLog() const;
    void addExerciseLogObject(const std::shared_ptr<ExerciseLogRecord> &exercise);
    void removeExerciseLogObject(const std::shared_ptr<ExerciseLogRecord> &exercise);
    QList<std::shared_ptr<PauseEventRecord>> pauseEvent() const;
    void addPauseEventObject(const std::shared_ptr<PauseEventRecord> &event);
    void removePauseEventObject(const std::shared_ptr<PauseEventRecord> &event);
    std::shared_ptr<GpsRouteDataRecord> routeData() const;
    void setRouteData(const std::shared_ptr<GpsRouteDataRecord> &route);

    // Building up a log while it is run. These go through the shared
    // WorkoutLogDBManager (one store call on its queue each) and are not
    // atomic as a whole. Records they create live in the store's context.

    // A pause (isPause true) or resume event of now, added and saved with
    // every pending change. nullptr when the store is not open; the event
    // is returned even when the save fails, with *saveError set.
    std::shared_ptr<PauseEventRecord> createAndAddPauseEventWithIsPause(bool isPause, qint64 type,
                                                                        platform::Error *saveError = nullptr);
    // A new interval starting now, added and counted; not saved. nullptr
    // when the store is not open.
    std::shared_ptr<ExerciseLogRecord> createAndAddExercise();
    // The same, typed and timed after the plan step.
    std::shared_ptr<ExerciseLogRecord> createAndAddExerciseWithExerciseItem(const PlanStep &item);
    // Saves the interval with every pending change.
    std::optional<platform::Error> saveExercise(const std::shared_ptr<ExerciseLogRecord> &exercise);
    std::optional<platform::Error> deleteExeriseLog(const std::shared_ptr<ExerciseLogRecord> &exercise);
    // The interval that started last (the first met among equal times).
    std::shared_ptr<ExerciseLogRecord> getLastExerciseLog() const;
    // The first interval found that started less than 0.1 s from `startTime`.
    std::shared_ptr<ExerciseLogRecord> getExerciseByStartTime(double startTime) const;

    // workoutEndTime as a medium-style date of the current locale.
    QString dateAsString() const;
    static const DateFormatter &dateFormatter();

    // Stores the route document (its JSON bytes) in the log's one route
    // record, made on first use, replacing earlier bytes; saves.
    std::optional<platform::Error> saveRouteFromGpsEntity(const QByteArray &routeJson);
    // The stored route document's JSON bytes for the route type to decode;
    // nothing without a route record or with empty bytes.
    std::optional<QByteArray> EntityByGpsRoute() const;
    // Deletes the route record when it holds bytes.
    std::optional<platform::Error> deleteCurrentGpsRoute();

    // Corrects the total distance to `distance` in the unit the user sees
    // (km with the metric preference, else miles): rewrites the distance in
    // the message, recomputes the pace, drops the run and walk split values
    // and marks the log for upload. Does not save.
    void updateTotalDistance(float distance);
    // Whether the user ended the run by quitting and saving.
    bool isForceQuitWorkout() const;
};

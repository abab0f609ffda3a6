#pragma once

#include "app/services/coaching/WorkoutRunHelperDelegate.h"
#include "app/services/coaching/WorkoutRunTimerProviderDelegate.h"
#include "app/services/coaching/WorkoutWatchHelper.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class ExerciseItem;
class ExerciseLogRecord;
class GpsStatusDelegate;
class WorkoutDataHelper;
class WorkoutItem;
class WorkoutLogDBManager;
class WorkoutLogRecord;
class WorkoutRunTimerProvider;
class AppContext;

// Runs one workout from start to finish: owns its log in the log store,
// steps through the plan workout's steps second by second (or counts up
// for the free run), pauses and resumes, skips forward and goes back, and
// at the end writes totals, paces, calories, pause events and the route
// into the log and saves it completed (status 2). It keeps the watch
// snapshot up to date, takes the watch's commands and reports every change
// to its delegate, the workout screen.
//
// One engine runs one workout. It is always owned by a shared_ptr (the
// step timer and the watch link hold it weakly). The workout starts once:
// before startWorkout, pause, skip, previous, completion and forced save
// (from the screen or the watch) change nothing, and a second startWorkout
// does nothing. Once the workout is finished, further commands, timer
// ticks and watch events do nothing. Main thread only.
class WorkoutRunHelper final : public WorkoutRunTimerProviderDelegate,
                               public WorkoutWatchDelegate,
                               public std::enable_shared_from_this<WorkoutRunHelper>
{
    struct Private
    {
    };

public:
    using WorkoutItems = QList<std::shared_ptr<WorkoutItem>>;

    // A new log for the workout at `workoutIndex` of `workoutItems` (the
    // app's plan when none is given; an index past the end reads the last
    // workout). nullptr when the store gives no log, or when the plan has
    // no workout with a step to run (nothing is then written).
    static std::shared_ptr<WorkoutRunHelper> initWithWorkoutIndex(qint64 workoutIndex,
                                                                  const std::optional<WorkoutItems> &workoutItems = {});
    // Reopens the log with that server id, positioned after its last
    // recorded step; nullptr when there is no such log.
    static std::shared_ptr<WorkoutRunHelper> initWithWorkoutUUID(const QString &uuid,
                                                                 const std::optional<WorkoutItems> &workoutItems = {});

    explicit WorkoutRunHelper(Private, AppContext &app);
    ~WorkoutRunHelper() override;

    // Workout screen controls.
    void startGPSWithdelegate(const std::weak_ptr<GpsStatusDelegate> &delegate);
    void removeGPSRouteEndTime();
    void setGPSRouteEndTime(double time);
    void startWorkout();
    void pauseResumeWorkout();
    void nextStepByIsSkip(bool skip);
    void preStep();
    bool havePreStep() const;
    void completeWorkout();
    // The quit dialog's Save: records where the user stopped, then completes.
    void forceSaveWorkout();
    // Quit: stops everything; the log keeps its status.
    void stopWorkout();
    // stopWorkout, then deletes the log.
    void removeWorkout();

    // "I just ran 3.10 miles using WEEK 1 DAY 1 of ..." (see the .cpp).
    QString getLogMessage() const;
    // "3.10 miles", or "5.00 km" with the metric preference.
    QString getDistanceAndPaceText() const;

    // Installs a step timer and becomes its delegate.
    void setTimeProvider(std::shared_ptr<WorkoutRunTimerProvider> timeProvider);
    // A new, saved interval record of `item` at the current step, starting now.
    void createExerciseLogByExerciseItem(const ExerciseItem &item);
    void setExerciseLogRecord(std::shared_ptr<ExerciseLogRecord> record) { m_currentExerciseLog = std::move(record); }

    // WorkoutRunTimerProviderDelegate
    void didTimerUpdate(std::int64_t leftTimeSecond, std::uint64_t totalTimeSecond) override;
    void didCompletedTotalTimeSecond(std::uint64_t totalTimeSecond) override;
    // WorkoutWatchDelegate: 1 and 2 toggle pause, 5 is next (ends the free
    // run), 6 is previous; anything else is ignored.
    void receivedWatchEvent(quint32 eventType, const QVariant &timestamp) override;

    std::weak_ptr<WorkoutRunHelperDelegate> delgate() const { return m_delgate; }
    void setDelgate(std::weak_ptr<WorkoutRunHelperDelegate> delegate) { m_delgate = std::move(delegate); }

    qint64 workoutIndex() const { return m_workoutIndex; }
    const std::shared_ptr<WorkoutItem> &workoutItem() const { return m_workoutItem; }
    const std::shared_ptr<WorkoutLogRecord> &workoutLog() const { return m_workoutLog; }
    const std::shared_ptr<ExerciseLogRecord> &currentExerciseLog() const { return m_currentExerciseLog; }
    const std::shared_ptr<WorkoutRunTimerProvider> &timeProvider() const { return m_timeProvider; }
    const std::shared_ptr<WorkoutDataHelper> &workoutDataHelper() const { return m_workoutDataHelper; }
    const std::shared_ptr<WorkoutWatchHelper> &workoutWatchHelper() const { return m_workoutWatchHelper; }

    QString workoutName() const;
    qint64 workoutTotalTime() const;
    qint32 workoutStatus() const;
    double totalDistance() const;
    double currentPace() const;
    bool isEnableGps() const;
    bool isStartGps() const;

    bool isStarted() const { return m_isStarted; }
    bool isPaused() const { return m_isPaused; }
    bool isFreeRun() const { return m_iSFreeRunWorkout; }
    bool workoutIsFinished() const { return m_workoutIsFinished; }
    quint64 currentStep() const { return m_currentStep; }
    const std::shared_ptr<ExerciseItem> &currentExercise() const { return m_currentExercise; }
    const std::shared_ptr<ExerciseItem> &nextExercise() const { return m_nextExercise; }
    const QList<std::shared_ptr<ExerciseItem>> &allExercise() const { return m_allExercise; }
    qint64 totalSecondsLeft() const { return m_totalSecondsLeft; }
    qint64 leftWorkoutTimeExceptCurrent() const { return m_leftWorkoutTimeExceptCurrent; }
    qint64 currentExerciseRuningTime() const { return m_currentExerciseRuningTime; }

    // Once-flags of the screen's halfway and encouragement cues; the engine
    // only keeps them.
    bool audioHalfwayOnce = false;
    bool audioEncourageOnce = false;

private:
    void attachWatchHelper();
    void initWorkoutItem(const std::optional<WorkoutItems> &workoutItems);
    void initWorkoutTime();
    void setCurrentStep(quint64 step);
    void setCurrentStep(quint64 step, double startDate);
    void readNextExercise();
    void startTimer();
    void completeCurrentExercise();
    void addPauseEvent(bool isPause);
    void saveRoute();
    // Whether a command of the running workout may act now: only between
    // the start and the completion.
    bool isRunning() const { return m_isStarted && !m_workoutIsFinished; }
    qint64 lengthOfStep(const std::shared_ptr<ExerciseItem> &item) const;
    qint64 currentStepLength() const { return lengthOfStep(m_currentExercise); }

    qint64 m_workoutIndex = 0;
    AppContext &m_app;
    std::shared_ptr<WorkoutItem> m_workoutItem;
    std::shared_ptr<WorkoutLogDBManager> m_workoutDbManager;
    std::shared_ptr<WorkoutRunTimerProvider> m_timeProvider;
    std::shared_ptr<ExerciseLogRecord> m_currentExerciseLog;
    qint64 m_leftWorkoutTimeExceptCurrent = 0;
    bool m_isStarted = false;
    bool m_isPaused = false;
    bool m_iSFreeRunWorkout = false;
    bool m_workoutIsFinished = false;
    quint64 m_currentStep = 0;
    std::shared_ptr<ExerciseItem> m_currentExercise;
    std::shared_ptr<ExerciseItem> m_nextExercise;
    QList<std::shared_ptr<ExerciseItem>> m_allExercise;
    qint64 m_totalSecondsLeft = 0;
    qint64 m_currentExerciseRuningTime = 0;
    std::shared_ptr<WorkoutLogRecord> m_workoutLog;
    std::weak_ptr<WorkoutRunHelperDelegate> m_delgate;
    std::shared_ptr<WorkoutDataHelper> m_workoutDataHelper;
    std::shared_ptr<WorkoutWatchHelper> m_workoutWatchHelper;
};

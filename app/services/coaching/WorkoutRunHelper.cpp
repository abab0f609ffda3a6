/*
 * Runs one workout step by step. An init function picks the plan and its log, startWorkout opens
 * step 1 and the timer, and the timer's callbacks count the running step and move on when it ends.
 * setCurrentStep sets up a step, completeCurrentExercise books its seconds into the log, and
 * completeWorkout stops everything, fills in the totals and saves. Commands of the watch go
 * through the same step, pause and completion methods. The running step's seconds live in
 * m_currentExerciseRuningTime until they are booked, so booking must come before anything that
 * clears that counter.
 */
#include "app/services/coaching/WorkoutRunHelper.h"

#include "app/services/Global.h"
#include "app/services/plan/AppData.h"
#include "app/services/plan/ExerciseType.h"
#include "app/services/coaching/GPSRoute.h"
#include "app/services/history/GpsPointEntity.h"
#include "app/services/coaching/LocalNotificationManager.h"
#include "app/services/coaching/LocationExtension.h"
#include "app/services/plan/WorkoutData.h"
#include "app/services/coaching/WorkoutDataHelper.h"
#include "app/services/plan/WorkoutItem.h"
#include "app/services/coaching/WorkoutRunTimerProvider.h"
#include "app/base/foundation/ArrayMap.h"
#include "app/services/history/ExerciseLogRecord.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/AppContext.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/base/preferences/kovaUserDefaultStorage.h"
#include "platform/dispatch/Clock.h"

#include <QDateTime>
#include "app/services/coaching/CoachingLogging.h"

namespace {

constexpr qint64 kWholeWorkout = ExerciseType::Complete;
// These values go into the log's status, and the background helper compares it with 1, so they
// cannot be renumbered here alone.
constexpr qint32 kLogNotStarted = 0;
constexpr qint32 kLogStarted = 1;
constexpr qint32 kLogCompleted = 2;
// Below this many seconds a step, or below kShortWorkoutSeconds a workout,
// counts as short in the history.
constexpr qint32 kShortExerciseSeconds = 3;
constexpr qint32 kShortWorkoutSeconds = 60;
// Miles under which the share message does not mention the distance.
constexpr float kMessageDistanceMiles = 0.1f;

double now()
{
    return platform::Clock::current().now();
}

// Fractions of a millisecond are cut off, not rounded: 1.2345 seconds becomes 1234 ms. The result
// is in UTC.
QDateTime dateOf(double secondsSince1970)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(secondsSince1970 * 1000.0), Qt::UTC);
}

bool isFreeRunIndex(qint64 index)
{
    return index == WorkoutData::kFreeRunWorkoutIndex;
}

// The workout a run would use, read with the clamped read; nullptr when the
// plan has none.
std::shared_ptr<WorkoutItem> pickWorkout(AppContext &app, qint64 workoutIndex,
                                         const std::optional<WorkoutRunHelper::WorkoutItems> &workoutItems)
{
    WorkoutRunHelper::WorkoutItems items;
    // A list passed in wins even when it is empty; the app's own plan is read only when no list
    // was given at all.
    if (workoutItems) {
        items = *workoutItems;
    } else if (const auto data = app.appData()->workoutData()) {
        items = data->workoutItems();
    }
    return ArrayMap::safeObjectAtIndex(items, workoutIndex).value_or(nullptr);
}

// Item 0 is the lead-in, which never runs as a step: a workout needs at
// least one step after it to be run at all.
bool hasRunnableStep(const std::shared_ptr<WorkoutItem> &workout)
{
    if (!workout || workout->getExerciseCount() < 2)
        return false;
    const auto items = workout->exerciseItems();
    // One null entry, the lead-in included, rejects the whole plan.
    return std::all_of(items.begin(), items.end(), [](const auto &item) { return item != nullptr; });
}

} // namespace

WorkoutRunHelper::WorkoutRunHelper(Private, AppContext &app)
    : m_app(app)
    , m_workoutDbManager(WorkoutLogDBManager::sharedManager())
    , m_workoutDataHelper(WorkoutDataHelper::create())
    , m_workoutWatchHelper(WorkoutWatchHelper::create())
{
}

WorkoutRunHelper::~WorkoutRunHelper() = default;

// Kept out of the constructor because weak_from_this() is empty until a shared_ptr owns the
// engine. Both init functions therefore call it right after make_shared.
void WorkoutRunHelper::attachWatchHelper()
{
    m_workoutWatchHelper->setDelegate(weak_from_this());
}

// Builds an engine with a new log; null when the plan has no runnable step or the log could not be
// made. The log is set before initWorkoutTime, which subtracts the time already booked in it.
std::shared_ptr<WorkoutRunHelper> WorkoutRunHelper::initWithWorkoutIndex(qint64 workoutIndex,
                                                                         const std::optional<WorkoutItems> &workoutItems)
{
    AppContext &app = AppContext::shared();
    // Checked before the log is made, so a plan that cannot be run leaves
    // no empty log behind.
    if (!hasRunnableStep(pickWorkout(app, workoutIndex, workoutItems))) {
        qCWarning(lcCoaching) << "no workout with steps at index" << workoutIndex;
        return nullptr;
    }
    auto engine = std::make_shared<WorkoutRunHelper>(Private{}, app);
    engine->attachWatchHelper();
    engine->m_workoutIndex = workoutIndex;
    engine->m_workoutLog = engine->m_workoutDbManager->newAndSaveWorkoutLogByIndex(qint32(workoutIndex));
    if (!engine->m_workoutLog)
        return nullptr;
    engine->m_workoutDataHelper->setWorkoutLog(engine->m_workoutLog);
    engine->m_workoutLog->setWorkoutStatus(kLogNotStarted);
    engine->initWorkoutItem(workoutItems);
    engine->initWorkoutTime();
    engine->m_workoutWatchHelper->updateWorkout(QString(), quint64(workoutIndex), quint64(engine->workoutTotalTime()));
    return engine;
}

// Builds an engine on a log that already exists and makes no new one. The plan index comes from
// that log; an unknown uuid or a plan that cannot be run gives null.
std::shared_ptr<WorkoutRunHelper> WorkoutRunHelper::initWithWorkoutUUID(const QString &uuid,
                                                                        const std::optional<WorkoutItems> &workoutItems)
{
    AppContext &app = AppContext::shared();
    const auto manager = WorkoutLogDBManager::sharedManager();
    const auto log = manager ? manager->workoutLogsByWorkoutByUuid(uuid) : nullptr;
    if (!log || !hasRunnableStep(pickWorkout(app, log->workoutIndex(), workoutItems)))
        return nullptr;
    auto engine = std::make_shared<WorkoutRunHelper>(Private{}, app);
    engine->attachWatchHelper();
    engine->m_workoutLog = log;
    engine->m_workoutIndex = log->workoutIndex();
    const auto lastExercise = log->getLastExerciseLog();
    // A last logged exercise with index 3 gives step 4; a log without exercises gives step 1.
    engine->m_currentStep = quint64((lastExercise ? lastExercise->exerciseIndex() : 0) + 1);
    engine->initWorkoutItem(workoutItems);
    engine->initWorkoutTime();
    engine->m_workoutWatchHelper->updateWorkout(QString(), quint64(engine->m_workoutIndex),
                                                quint64(engine->workoutTotalTime()));
    return engine;
}

// A step number is a position in m_allExercise. The lead-in therefore stays in the list as item 0,
// and step 1 is the first one that runs.
void WorkoutRunHelper::initWorkoutItem(const std::optional<WorkoutItems> &workoutItems)
{
    m_workoutItem = pickWorkout(m_app, m_workoutIndex, workoutItems);
    m_allExercise = m_workoutItem ? m_workoutItem->exerciseItems() : QList<std::shared_ptr<ExerciseItem>>();
}

// Needs the workout and the log in place. With a plan of 1800 seconds and 600 already booked in
// the log, 1200 seconds are left.
void WorkoutRunHelper::initWorkoutTime()
{
    m_iSFreeRunWorkout = isFreeRunIndex(m_workoutIndex);
    if (m_iSFreeRunWorkout)
        m_nextExercise.reset();
    m_totalSecondsLeft = workoutTotalTime() - (m_workoutLog ? m_workoutLog->workoutTime() : 0);
}

// --- derived values -------------------------------------------------------

QString WorkoutRunHelper::workoutName() const
{
    return m_workoutItem ? m_workoutItem->name() : QString();
}

qint64 WorkoutRunHelper::workoutTotalTime() const
{
    return m_workoutItem ? m_workoutItem->getTotalWorkoutTimeInSeconds() : 0;
}

qint32 WorkoutRunHelper::workoutStatus() const
{
    return m_workoutLog ? m_workoutLog->workoutStatus() : kLogNotStarted;
}

// The value the data helper kept from its last whole-workout calculation, made for instance at
// each recorded fix; reading it computes nothing.
double WorkoutRunHelper::totalDistance() const
{
    return m_workoutDataHelper->totalDistance();
}

double WorkoutRunHelper::currentPace() const
{
    return m_workoutDataHelper->currentPace();
}

bool WorkoutRunHelper::isEnableGps() const
{
    return m_workoutDataHelper->isEnableGps();
}

bool WorkoutRunHelper::isStartGps() const
{
    return m_workoutDataHelper->isStartGps();
}

qint64 WorkoutRunHelper::lengthOfStep(const std::shared_ptr<ExerciseItem> &item) const
{
    return item ? item->exerciseDurationSeconds() : 0;
}

// --- GPS --------------------------------------------------------------------

void WorkoutRunHelper::startGPSWithdelegate(const std::weak_ptr<GpsStatusDelegate> &delegate)
{
    m_workoutDataHelper->startGPsByStatusDelegate(delegate);
}

void WorkoutRunHelper::removeGPSRouteEndTime()
{
    m_workoutDataHelper->removeGPSRouteEndTime();
}

void WorkoutRunHelper::setGPSRouteEndTime(double time)
{
    m_workoutDataHelper->setGPSRouteEndTime(time);
}

// --- start and stepping -------------------------------------------------------

void WorkoutRunHelper::startWorkout()
{
    // The screen may start twice (the get-ready video ends, the app goes to
    // the background during it); a second start must neither reopen a
    // completed log nor throw away the seconds of the running step.
    if (m_isStarted)
        return;
    m_isStarted = true;
    m_workoutIsFinished = false;
    m_workoutLog->setWorkoutStatus(kLogStarted);
    m_workoutDbManager->saveObject(m_workoutLog);

    m_workoutDataHelper->startRecordGpsRoute();
    m_isPaused = false;
    m_workoutWatchHelper->startWorkout();

    setCurrentStep(1, now());
    if (m_workoutIsFinished) // a plan of steps without length ran to its end
        return;
    m_currentExerciseRuningTime = 0;
    // With steps of 300, 60 and 90 seconds after the lead-in, setting up step 1 leaves 450 in
    // m_totalSecondsLeft, so 150 remain for the later steps.
    m_leftWorkoutTimeExceptCurrent = m_totalSecondsLeft - currentStepLength();
    startTimer();
    readNextExercise();
}

// Starts the timer on the current step's length, creating the provider only if there is none yet.
// A negative length is raised to 0 first, since the cast to unsigned would turn it into a huge
// one.
void WorkoutRunHelper::startTimer()
{
    const auto length = quint64(std::max<qint64>(currentStepLength(), 0));
    if (!m_timeProvider) {
        m_timeProvider = std::make_shared<WorkoutRunTimerProvider>(length);
        m_timeProvider->setDelgate(weak_from_this());
    }
    m_timeProvider->setTotalTimeSecond(length);
    m_timeProvider->start();
}

void WorkoutRunHelper::setCurrentStep(quint64 step)
{
    setCurrentStep(step, now());
}

// Moves the engine to a step: opens its log entry, recomputes the time left, tells the watch and
// the delegate, then re-arms the timer. The caller must have booked the step being left, because
// its seconds are cleared here. Asking for the current step does nothing, so a repeat opens no
// second log entry.
void WorkoutRunHelper::setCurrentStep(quint64 step, double startDate)
{
    if (step == m_currentStep)
        return;
    m_currentStep = step;
    // Reads m_currentStep, so it has to follow the assignment above.
    readNextExercise();
    m_currentExercise = qsizetype(step) < m_allExercise.size() ? m_allExercise.at(qsizetype(step)) : nullptr;
    const qint64 type = m_currentExercise ? m_currentExercise->exerciseType() : 0;
    const qint64 length = currentStepLength();
    m_workoutDataHelper->setExerciseType(type);

    // A step entered again through preStep asks for a new log entry; the one from the earlier
    // visit keeps its own times.
    if (m_workoutLog && m_currentExercise) {
        m_currentExerciseLog = m_workoutLog->createAndAddExerciseWithExerciseItem(
            PlanStep{qint32(type), qint32(length)});
        if (m_currentExerciseLog) {
            m_currentExerciseLog->setExerciseIndex(qint32(step));
            m_currentExerciseLog->setExerciseStartTime(startDate);
        }
    }

    // The time left is summed from the plan, not counted down, so it stays right after a skip or a
    // step back. With steps of 300, 60 and 90 seconds, entering step 2 gives 90 for later steps
    // and 150 in total.
    qint64 later = 0;
    for (qsizetype i = qsizetype(step) + 1; i < m_allExercise.size(); ++i)
        later += lengthOfStep(m_allExercise.at(i));
    m_leftWorkoutTimeExceptCurrent = later;
    m_totalSecondsLeft = later + length;
    m_currentExerciseRuningTime = 0;

    m_workoutWatchHelper->updateWorkoutLeftTime(quint64(std::max<qint64>(m_totalSecondsLeft, 0)));
    m_workoutWatchHelper->updateExercise(QString(), step, type,
                                         m_currentExercise ? m_currentExercise->exerciseName() : QString(),
                                         double(length), dateOf(startDate));
    // Sent whenever a step has been set up, which includes step 1 and a step back, not only when
    // one has run out.
    if (const auto delegate = m_delgate.lock())
        delegate->didCompletedExercise();

    // The timer is re-armed last: a step without length is reported complete
    // at once, and the move on to the next step must find this one fully set
    // up.
    if (m_timeProvider)
        m_timeProvider->setupTimerWithTotalTimeSecond(quint64(std::max<qint64>(length, 0)), length);
}

// With four items, the lead-in and three steps, step 2 finds item 3 and step 3 finds nothing. That
// null is what tells nextStepByIsSkip to complete the workout. A free run keeps the null set by
// initWorkoutTime.
void WorkoutRunHelper::readNextExercise()
{
    if (m_iSFreeRunWorkout)
        return;
    const qsizetype next = qsizetype(m_currentStep) + 1;
    m_nextExercise = next <= m_allExercise.size() - 1 ? m_allExercise.at(next) : nullptr;
}

void WorkoutRunHelper::didTimerUpdate(std::int64_t leftTimeSecond, std::uint64_t totalTimeSecond)
{
    if (!isRunning())
        return;
    // A free run restarts its timer period after period, so the timer's own figures cannot give
    // the elapsed time and calls are counted instead.
    if (m_iSFreeRunWorkout) {
        m_currentExerciseRuningTime += 1;
    } else {
        // Derived afresh from the timer each time, so a missed update does no lasting harm. With
        // 290 of 300 seconds left and 150 in later steps, 10 have run and 440 are left in all.
        m_currentExerciseRuningTime = qint64(totalTimeSecond) - leftTimeSecond;
        m_totalSecondsLeft = leftTimeSecond + m_leftWorkoutTimeExceptCurrent;
    }
    if (const auto delegate = m_delgate.lock()) {
        // The log's workout time holds booked steps only, so the running step is added to it for
        // the display.
        const qint64 exercised = (m_workoutLog ? m_workoutLog->workoutTime() : 0) + m_currentExerciseRuningTime;
        delegate->didTimerUpdate(quint64(m_totalSecondsLeft), quint64(m_currentExerciseRuningTime), totalTimeSecond,
                                 quint64(exercised));
    }
    m_workoutWatchHelper->updateDistance(totalDistance(), currentPace(), UserDefaultsExtension::isUseMeters());
}

void WorkoutRunHelper::didCompletedTotalTimeSecond(std::uint64_t totalTimeSecond)
{
    if (!isRunning())
        return;
    if (m_iSFreeRunWorkout) {
        // The free run never changes step: another period starts, and the
        // second that just ended is counted like any other.
        startTimer();
        // In a free run the first argument goes unused and the call itself adds the second. The
        // other argument reaches the delegate as the count before that addition.
        didTimerUpdate(m_currentExerciseRuningTime, quint64(m_currentExerciseRuningTime));
        return;
    }
    // A step that ran out is booked with its full length, whatever the last update reported.
    m_currentExerciseRuningTime = qint64(totalTimeSecond);
    m_totalSecondsLeft = m_leftWorkoutTimeExceptCurrent;
    nextStepByIsSkip(false);
}

// Ends the current step and opens the next one, or completes the workout when there is none. The
// timer calls it with false when a step runs out, the watch's next command with true.
void WorkoutRunHelper::nextStepByIsSkip(bool skip)
{
    if (!isRunning())
        return;
    m_workoutLog->setSkippedInterval(skip);
    if (m_iSFreeRunWorkout) {
        // The free run has no next step; completing ends its one step once.
        completeWorkout();
        return;
    }
    // Has to come before setCurrentStep, which clears the running seconds and replaces the current
    // log entry.
    completeCurrentExercise();
    if (!m_nextExercise) {
        completeWorkout();
        return;
    }
    m_totalSecondsLeft = m_leftWorkoutTimeExceptCurrent;
    const quint64 step = m_currentStep + 1;
    setCurrentStep(step);
    // A step without length moves on by itself while it is set up; the
    // nested move has then done the rest.
    if (m_workoutIsFinished || m_currentStep != step)
        return;
    // During a pause the new step is set up but not started here; it waits for pauseResumeWorkout.
    if (!m_isPaused && m_timeProvider)
        m_timeProvider->start();
    // Only a step that ran out is announced, not one that was skipped. By now m_currentExercise is
    // the step just begun, which is the next exercise the notification expects.
    if (!skip && m_currentStep >= 2)
        LocalNotificationManager::sharedInstance().presentExerciseCompleteNotificationWithNextExercise(
            m_currentExercise.get());
}

// Step 1 has nothing before it that may run, because item 0 is the lead-in.
bool WorkoutRunHelper::havePreStep() const
{
    return !m_iSFreeRunWorkout && m_currentStep >= 2;
}

// Leaves the current step and begins the one before it from its start. Seconds already spent stay
// booked: going back 20 seconds into step 3 adds 20 to the log's workout time, and step 2 then
// runs in full again, so that time can exceed the plan's length.
void WorkoutRunHelper::preStep()
{
    if (!isRunning() || !havePreStep())
        return;
    completeCurrentExercise();
    const quint64 step = m_currentStep - 1;
    setCurrentStep(step);
    if (m_workoutIsFinished || m_currentStep != step)
        return;
    if (!m_isPaused && m_timeProvider)
        m_timeProvider->start();
    m_totalSecondsLeft = m_leftWorkoutTimeExceptCurrent + currentStepLength();
}

// --- pause, stop, completion ----------------------------------------------------

void WorkoutRunHelper::addPauseEvent(bool isPause)
{
    if (m_workoutLog)
        m_workoutLog->createAndAddPauseEventWithIsPause(isPause, m_currentExercise ? m_currentExercise->exerciseType() : 0);
}

void WorkoutRunHelper::pauseResumeWorkout()
{
    if (!isRunning())
        return;
    if (m_timeProvider) {
        if (m_isPaused)
            m_timeProvider->resume();
        else
            m_timeProvider->pause();
    }
    // The event takes the new state while the flag still holds the old one, so it must come before
    // the flip: a running workout records true, a paused one false.
    addPauseEvent(!m_isPaused);
    m_isPaused = !m_isPaused;
    const auto delegate = m_delgate.lock();
    if (m_isPaused) {
        m_workoutWatchHelper->pause();
        if (delegate)
            delegate->didPause();
    } else {
        m_workoutWatchHelper->resume();
        if (delegate)
            delegate->didResume();
    }
}

// Books the running seconds into the workout's total and closes the step's log entry. The counter
// is not cleared here, so a second call before setCurrentStep or stopWorkout resets it would count
// the same seconds twice. The workout log must exist.
void WorkoutRunHelper::completeCurrentExercise()
{
    m_workoutLog->setWorkoutTime(m_workoutLog->workoutTime() + qint32(m_currentExerciseRuningTime));
    if (!m_currentExerciseLog)
        return;
    m_currentExerciseLog->setExerciseTime(qint32(m_currentExerciseRuningTime));
    m_currentExerciseLog->setExerciseEndTime(now());
    // Judged by the time stored just above: 2 seconds is short, 3 is not.
    m_currentExerciseLog->setShortExercise(m_currentExerciseLog->exerciseTime() < kShortExerciseSeconds);
    m_workoutLog->saveExercise(m_currentExerciseLog);
}

// Halts the timer, GPS and the watch and clears the counters without touching the log. Running
// seconds that should be kept must be booked before this call.
void WorkoutRunHelper::stopWorkout()
{
    if (m_timeProvider)
        m_timeProvider->stop();
    m_workoutDataHelper->stopGps();
    m_workoutDataHelper->stopRecordGpsRoute();
    m_workoutWatchHelper->stopWorkout();
    m_leftWorkoutTimeExceptCurrent = 0;
    m_totalSecondsLeft = 0;
    m_currentExerciseRuningTime = 0;
}

// Discards the workout: everything is halted first, then the log is deleted. No totals are
// computed and the delegate is not told.
void WorkoutRunHelper::removeWorkout()
{
    stopWorkout();
    if (m_workoutLog)
        m_workoutDbManager->deleteObject(m_workoutLog);
}

void WorkoutRunHelper::forceSaveWorkout()
{
    if (!isRunning())
        return;
    // The place where the user quit is noted first, because completing the workout clears the
    // running seconds.
    m_workoutLog->setForceQuitExerciseIndex(qint16(m_currentExerciseLog ? m_currentExerciseLog->exerciseIndex() : 0));
    m_workoutLog->setForceQuitExerciseTime(qint32(m_currentExerciseRuningTime));
    // For a free run completeWorkout does this booking itself; doing it here too would count its
    // seconds twice.
    if (!isFreeRunIndex(m_workoutLog->workoutIndex()))
        completeCurrentExercise();
    completeWorkout();
}

void WorkoutRunHelper::completeWorkout()
{
    // A second completion would end the free run's step again (with the
    // time already cleared) and add the route twice; a workout that never
    // started has nothing to complete.
    if (!isRunning())
        return;
    m_workoutIsFinished = true;
    // A workout ended during a pause gets a closing resume event, so the distance calculations
    // below see where that pause ended.
    if (m_isPaused)
        addPauseEvent(false);
    if (isFreeRunIndex(m_workoutLog->workoutIndex()))
        completeCurrentExercise();
    // Sits between two needs: the free run's seconds had to be booked before the counters are
    // cleared, and the route is ended before it is measured.
    stopWorkout();
    m_workoutLog->setWorkoutStatus(kLogCompleted);

    // Measures the whole route once more with paused stretches left out; without a route this is
    // the last known total, 0 if GPS never ran.
    m_workoutLog->setDistance(float(m_workoutDataHelper->distanceByType(kWholeWorkout)));
    m_workoutLog->setShortWorkout(m_workoutLog->workoutTime() < kShortWorkoutSeconds);

    qint64 jogTime = 0;
    qint64 walkTime = 0;
    double jogDistance = 0;
    double walkDistance = 0;
    // Steps that are neither jog nor walk count in the workout's totals but in neither sum, so the
    // two distances may add up to less than the whole.
    for (const auto &exercise : m_workoutLog->exerciseLog()) {
        // Start and end are clock times with any pause between them; the data helper uses the
        // log's pause events to take those stretches out.
        const double distance =
            m_workoutDataHelper->distanceByStartTime(exercise->exerciseStartTime(), exercise->exerciseEndTime());
        if (ExerciseType::isJog(exercise->exerciseType())) {
            jogTime += exercise->exerciseTime();
            jogDistance += distance;
        } else if (ExerciseType::isWalk(exercise->exerciseType())) {
            walkTime += exercise->exerciseTime();
            walkDistance += distance;
        }
    }
    m_workoutLog->setJogDistance(float(jogDistance));
    m_workoutLog->setWalkDistance(float(walkDistance));
    m_workoutLog->setWalkTime(float(walkTime));
    m_workoutLog->setJogTime(float(jogTime));

    // Paces in seconds per mile, single precision; no distance, no pace.
    const auto paceOf = [](float seconds, float miles) { return miles > 0 ? seconds / miles : 0.0f; };
    // The times and distances are read back from the log, so the setters above must run first. For
    // example, 600 seconds over 0.5 miles gives 1200 seconds per mile.
    m_workoutLog->setWalkPace(paceOf(m_workoutLog->walkTime(), m_workoutLog->walkDistance()));
    m_workoutLog->setJogPace(paceOf(m_workoutLog->jogTime(), m_workoutLog->jogDistance()));
    m_workoutLog->setPace(paceOf(float(m_workoutLog->workoutTime()), m_workoutLog->distance()));

    // Walking burns about 6 and jogging about 8 kcal per kilogram and hour.
    const float kilograms = float(kovaUserDefaultStorage::userWeight()) / 2.2046f;
    // The stored weight is in pounds, so 154.322 becomes 70 kilograms. Ten minutes of walking then
    // give 70 kcal and thirty minutes of jogging 280, together 350.
    const float calories = (m_workoutLog->walkTime() / 3600.0f * kilograms) * 6.0f
        + (m_workoutLog->jogTime() / 3600.0f * kilograms) * 8.0f;
    m_workoutLog->setCalories(calories);
    // The message quotes the log's distance, so it can only be built after setDistance.
    m_workoutLog->setMessage(getLogMessage());
    // An end time that is already set is kept; anything up to 0.01 counts as not set.
    if (m_workoutLog->workoutEndTime() <= 0.01)
        m_workoutLog->setWorkoutEndTime(now());

    // The route goes into the log before the log is saved, and the delegate hears of completion
    // only after the save.
    saveRoute();
    m_workoutDbManager->saveObject(m_workoutLog);
    if (const auto delegate = m_delgate.lock())
        delegate->didCompletedWorkout();
    LocalNotificationManager::sharedInstance().presentWorkoutCompleteNotification();
}

// Turns the recorded fixes into route points and stores them in the log as JSON. Points are
// appended to the route's entity, so running this twice would double them.
void WorkoutRunHelper::saveRoute()
{
    const auto route = m_workoutDataHelper->gpsRoute();
    if (!route) // without GPS there is no route to keep
        return;
    const auto entity = route->gpsDataEntity();
    entity->gpsData.reserve(entity->gpsData.size() + route->points().size());
    for (const platform::Location &location : route->points()) {
        auto point = GpsPointEntity::initWithLocation(location);
        const QVariant type = LocationExtension::exerciseType(location);
        // A fix without a step type stays without one; 0 would read as the type setCurrentStep
        // uses when there is no step.
        if (type.isValid())
            point->exerciseType = type.toLongLong();
        else
            point->exerciseType.reset();
        entity->gpsData.append(point);
    }
    const auto json = entity->toJSONData();
    // Only the route is given up here; completeWorkout goes on to save the log with its totals.
    if (!json) {
        qCWarning(lcCoaching) << "route of workout" << m_workoutIndex << "has no JSON form; not stored";
        return;
    }
    m_workoutLog->saveRouteFromGpsEntity(*json);
}

// --- texts ---------------------------------------------------------------------

QString WorkoutRunHelper::getDistanceAndPaceText() const
{
    const float miles = m_workoutLog ? m_workoutLog->distance() : 0.0f;
    // The log holds miles; dividing by miles per metre gives metres, then kilometres. A distance
    // of 3.1 miles is shown as 4.99 km.
    if (UserDefaultsExtension::isUseMeters())
        return QString::asprintf("%3.2f km", miles / 0.0006213712 / 1000);
    return QString::asprintf("%3.2f miles", double(miles));
}

QString WorkoutRunHelper::getLogMessage() const
{
    const QString app = Global::appNameWithTrademark();
    const float miles = m_workoutLog ? m_workoutLog->distance() : 0.0f;
    // A workout without GPS has distance 0 and so gets the second text, which leaves the distance
    // out.
    if (miles > kMessageDistanceMiles)
        return QStringLiteral("I just ran %1 using %2 of MOVARA's %3 program")
            .arg(getDistanceAndPaceText(), workoutName(), app);
    return QStringLiteral("I just finished %1 of MOVARA's %2 program!").arg(workoutName(), app);
}

// --- watch ------------------------------------------------------------------------

void WorkoutRunHelper::receivedWatchEvent(quint32 eventType, const QVariant &)
{
    switch (eventType) {
    // Either command toggles: the engine's present state decides between pause and resume, not
    // which of the two numbers arrived.
    case 1:
    case 2:
        pauseResumeWorkout();
        break;
    case 5:
        // Completing a free run directly avoids nextStepByIsSkip(true), which would mark the log
        // as having a skipped interval.
        if (m_iSFreeRunWorkout)
            completeWorkout();
        else
            nextStepByIsSkip(true);
        break;
    case 6:
        preStep();
        break;
    default:
        break;
    }
}

// --- seldom used ----------------------------------------------------------------------

void WorkoutRunHelper::setTimeProvider(std::shared_ptr<WorkoutRunTimerProvider> timeProvider)
{
    // A provider given before the start is used by startTimer in place of a new one, and
    // setCurrentStep arms it. After a null, the next startTimer creates its own.
    m_timeProvider = std::move(timeProvider);
    if (m_timeProvider)
        m_timeProvider->setDelgate(weak_from_this());
}

// Opens a log entry for the given item under the current step number without moving the step or
// the timer. It becomes the entry that completeCurrentExercise will close. Unlike in
// setCurrentStep, the entry is saved at once instead of when the step ends.
void WorkoutRunHelper::createExerciseLogByExerciseItem(const ExerciseItem &item)
{
    if (!m_workoutLog)
        return;
    m_currentExerciseLog = m_workoutLog->createAndAddExerciseWithExerciseItem(
        PlanStep{qint32(item.exerciseType()), qint32(item.exerciseDurationSeconds())});
    if (!m_currentExerciseLog)
        return;
    m_currentExerciseLog->setExerciseIndex(qint32(m_currentStep));
    m_currentExerciseLog->setExerciseStartTime(now());
    m_workoutLog->saveExercise(m_currentExerciseLog);
}

/*
 * Two hashes keyed by the log pointer, filled together by begin() and emptied together by take(),
 * hold the waiting blocks and the plan index. Either finish call counts the report, takes the
 * waiters out, then runs their blocks in the order they attached. SyncQuiet is checked last, after
 * those blocks.
 */
#include "app/services/sync/WorkoutUploadsInFlight.h"

#include "app/services/sync/SyncQuiet.h"

#include <algorithm>

WorkoutUploadsInFlight &WorkoutUploadsInFlight::shared()
{
    static WorkoutUploadsInFlight uploads;
    return uploads;
}

bool WorkoutUploadsInFlight::begin(const WorkoutLogRecord *log, qint32 workoutIndex, Success success,
                                   Failure failure)
{
    // Asked before the append below, whose operator[] creates the entry.
    const bool first = !m_waiters.contains(log);
    if (first)
        m_workouts.insert(log, workoutIndex);
    m_waiters[log].append(Waiter{std::move(success), std::move(failure)});
    return first;
}

QList<WorkoutUploadsInFlight::Waiter> WorkoutUploadsInFlight::take(const WorkoutLogRecord *log)
{
    // Taken out before any block runs: a block may start a new upload of
    // the same log, which must then be sent, not attached.
    m_workouts.remove(log);
    return m_waiters.take(log);
}

// With several logs of one index, the hash's unspecified order decides which comes back.
const WorkoutLogRecord *WorkoutUploadsInFlight::firstOfWorkout(qint32 index) const
{
    for (auto it = m_workouts.cbegin(); it != m_workouts.cend(); ++it) {
        if (it.value() == index)
            return it.key();
    }
    return nullptr;
}

qsizetype WorkoutUploadsInFlight::countOfWorkout(qint32 index) const
{
    // QHash iterators dereference to values, so this compares plan indexes.
    return std::count(m_workouts.cbegin(), m_workouts.cend(), index);
}

void WorkoutUploadsInFlight::finishWithSuccess(const WorkoutLogRecord *log, const QVariant &answer,
                                               const Resend &resend)
{
    // Raised first, so a block that reads finished() sees this report counted.
    ++m_finished;
    const QList<Waiter> waiters = take(log);
    for (qsizetype i = 0; i < waiters.size(); ++i) {
        // Waiter 0 is the sender; of three waiters, 1 and 2 are resent.
        if (i > 0 && resend)
            resend(waiters[i].success, waiters[i].failure);
        else if (waiters[i].success)
            waiters[i].success(answer);
    }
    SyncQuiet::check();
}

void WorkoutUploadsInFlight::finishWithFailure(const WorkoutLogRecord *log, const platform::Error &error)
{
    ++m_finished;
    for (const Waiter &waiter : take(log)) {
        if (waiter.failure)
            waiter.failure(error);
    }
    SyncQuiet::check();
}

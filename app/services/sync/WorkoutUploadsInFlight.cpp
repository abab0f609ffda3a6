#include "app/services/sync/WorkoutUploadsInFlight.h"

#include "app/services/sync/SyncQuiet.h"

WorkoutUploadsInFlight &WorkoutUploadsInFlight::shared()
{
    static WorkoutUploadsInFlight uploads;
    return uploads;
}

bool WorkoutUploadsInFlight::begin(const WorkoutLogRecord *log, Success success, Failure failure)
{
    const bool first = !m_waiters.contains(log);
    m_waiters[log].append(Waiter{std::move(success), std::move(failure)});
    return first;
}

QList<WorkoutUploadsInFlight::Waiter> WorkoutUploadsInFlight::take(const WorkoutLogRecord *log)
{
    // Taken out before any block runs: a block may start a new upload of
    // the same log, which must then be sent, not attached.
    return m_waiters.take(log);
}

void WorkoutUploadsInFlight::finishWithSuccess(const WorkoutLogRecord *log, const QVariant &answer,
                                               const Resend &resend)
{
    ++m_finished;
    const QList<Waiter> waiters = take(log);
    for (qsizetype i = 0; i < waiters.size(); ++i) {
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

#pragma once

#include "platform/foundation/Error.h"

#include <QHash>
#include <QList>

#include <functional>
#include <memory>

class WorkoutLogRecord;

// The app's one set of workout logs whose upload is on its way. Every upload
// (the sync pass, the statistics screen, the log pager) goes through it, so
// one log is never sent twice at once: a second upload of a log in flight
// sends nothing and hears the outcome of the first. Main thread only.
class WorkoutUploadsInFlight
{
public:
    using Success = std::function<void(const QVariant &answer)>;
    using Failure = std::function<void(const platform::Error &error)>;

    static WorkoutUploadsInFlight &shared();

    // True when the log was not in flight: the caller sends it and reports
    // with finish(). False: the blocks wait for that report.
    bool begin(const WorkoutLogRecord *log, qint32 workoutIndex, Success success, Failure failure);
    bool contains(const WorkoutLogRecord *log) const { return m_waiters.contains(log); }
    // Whether an upload of a run of plan index `index` is on its way, and
    // how many: counted by the index the log had when it was sent, whatever
    // became of the log since (deleted, its upload may land all the same).
    bool containsWorkout(qint32 index) const { return countOfWorkout(index) > 0; }
    qsizetype countOfWorkout(qint32 index) const;
    // One log of plan index `index` on its way (nullptr for none).
    const WorkoutLogRecord *firstOfWorkout(qint32 index) const;
    bool isEmpty() const { return m_waiters.isEmpty(); }
    // How many uploads have reported so far. A server list taken before one
    // of them landed may show an older copy of its log.
    quint64 finished() const { return m_finished; }

    // Hands a new upload the blocks of a waiter: the upload that finished
    // left its log changed (an edit made while it was away).
    using Resend = std::function<void(Success success, Failure failure)>;

    // The sender hears the answer; with `resend`, every block that attached
    // meanwhile waits for a new upload instead, so an edit it waited for
    // goes up now rather than with a later pass.
    void finishWithSuccess(const WorkoutLogRecord *log, const QVariant &answer, const Resend &resend = {});
    void finishWithFailure(const WorkoutLogRecord *log, const platform::Error &error);

private:
    struct Waiter
    {
        Success success;
        Failure failure;
    };
    QList<Waiter> take(const WorkoutLogRecord *log);

    QHash<const WorkoutLogRecord *, QList<Waiter>> m_waiters;
    QHash<const WorkoutLogRecord *, qint32> m_workouts;
    quint64 m_finished = 0;
};

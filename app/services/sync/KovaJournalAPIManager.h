#pragma once

#include "app/services/sync/JournalNetworkHelper.h"

#include <functional>
#include <memory>
#include <optional>

class WorkoutLogRecord;

// Deletes on the server what one row of the Log tab stands for.
class KovaJournalAPIManager
{
public:
    // What the delete reads of a Log tab row: its plan index, the number of
    // completed logs a plan-day row stands for (0 on a row of one log), the
    // position of a one-log row among its siblings (oldest first), and that
    // row's log.
    struct Row
    {
        qint32 index = 0;
        qint64 count = 0;
        qint64 innerIndex = 0;
        std::shared_ptr<WorkoutLogRecord> log;
    };
    // No error: done. Otherwise the error and the action words for the
    // caller's failure alert ("delete workout"); a refusal by the service is
    // kJournalDomain/9999999.
    using Completion = std::function<void(const std::optional<platform::Error> &error, const QString &action)>;

    KovaJournalAPIManager();
    std::shared_ptr<JournalNetworkHelper> networkHelper() const { return m_networkHelper; }

    // A plan-day row deletes every log of its workout; a one-log row whose
    // log was uploaded without an id deletes by iteration (its position + 1,
    // the place it was sent with); any other synced log by
    // its id. A log without any id may have reached the server with its
    // upload answer lost: the server's list is asked for its copies, which
    // go by their ids; none there is success. A log that went up again at
    // another place (WorkoutLogCopies) is deleted by its id together with
    // every copy of it the list shows. While an upload of a run of
    // the row's day is on its way, the delete waits for its answer.
    void deleteWorkoutWithListLogModel(const Row &row, Completion completion);
    // Deletes by its id a server copy of a run of `index` that is one too
    // many (WorkoutDayPlaces::surplusCopies), counted as a delete of that
    // index. Done at once without a request while an upload of a run of
    // that index is on its way.
    void deleteSurplusCopy(qint32 index, const QString &guid, Completion completion);

    // Whether a server delete of the log, or of another run of its day, is
    // on its way: an upload of it now would land after the delete, putting
    // the run back or landing on a place the delete moved.
    static bool isDeletingOnServer(const WorkoutLogRecord *log);
    // How many server deletes have answered (or failed) so far. A server
    // list asked for before one of them answered may have been taken
    // before it landed and still hold what it deleted.
    static quint64 deletesAnswered();

private:
    // Lists the server, then deletes by their ids `ownGuid` (if any) and
    // every listed copy of the log.
    void deleteListedCopiesOf(const std::shared_ptr<WorkoutLogRecord> &log, const QString &ownGuid,
                              NetworkHelperBase::SuccessBlock onAnswer, NetworkHelperBase::FailureBlock onFailure);

    // Deletes a log without an id that the device counts at `iteration`,
    // as the server's list shows it there or elsewhere.
    void deleteAtPlace(const std::shared_ptr<WorkoutLogRecord> &log, const QString &iteration, const QString &name,
                       NetworkHelperBase::SuccessBlock onAnswer, NetworkHelperBase::FailureBlock onFailure);

    std::shared_ptr<JournalNetworkHelper> m_networkHelper;
};

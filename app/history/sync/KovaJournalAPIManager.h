#pragma once

#include "app/history/sync/JournalNetworkHelper.h"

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
    // its id. A log that was never synced (no id at all) has nothing on the
    // server: success without a request. While an upload of a row's log is
    // on its way, the delete waits for its answer.
    void deleteWorkoutWithListLogModel(const Row &row, Completion completion);

private:
    std::shared_ptr<JournalNetworkHelper> m_networkHelper;
};

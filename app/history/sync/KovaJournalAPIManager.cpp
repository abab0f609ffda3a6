#include "app/history/sync/KovaJournalAPIManager.h"

#include "app/Global.h"
#include "app/history/DBDataHelperManager.h"
#include "app/history/WorkoutLogRecord.h"
#include "app/history/sync/WorkoutNetworkHelper.h"
#include "app/history/sync/WorkoutUploadsInFlight.h"
#include "app/history/sync/WorkoutWireFormat.h"
#include "app/AppContext.h"
#include "platform/dispatch/Dispatch.h"

KovaJournalAPIManager::KovaJournalAPIManager()
    : m_networkHelper(std::make_shared<JournalNetworkHelper>())
{
}

namespace {

// The logs of a row: a plan-day row stands for every completed log of its
// index.
QList<std::shared_ptr<WorkoutLogRecord>> logsOf(const KovaJournalAPIManager::Row &row)
{
    if (row.count == 0)
        return row.log ? QList<std::shared_ptr<WorkoutLogRecord>>{row.log} : QList<std::shared_ptr<WorkoutLogRecord>>{};
    return DBDataHelperManager::sharedManager().workoutDayArrayWithIndex(quint32(row.index));
}

} // namespace

void KovaJournalAPIManager::deleteWorkoutWithListLogModel(const Row &row, Completion completion)
{
    // An upload of a row's log that is on its way would land after the
    // delete and put the run back; the delete follows once it has answered
    // (and then knows the id the server gave the log).
    for (const auto &log : logsOf(row)) {
        if (!WorkoutUploadsInFlight::shared().contains(log.get()))
            continue;
        const auto again = [row, completion] {
            auto manager = std::make_shared<KovaJournalAPIManager>();
            manager->deleteWorkoutWithListLogModel(
                row, [manager, completion](const std::optional<platform::Error> &error, const QString &action) {
                    if (completion)
                        completion(error, action);
                });
        };
        WorkoutUploadsInFlight::shared().begin(
            log.get(), [again](const QVariant &) { again(); }, [again](const platform::Error &) { again(); });
        return;
    }
    const QString action = QStringLiteral("delete workout");
    const QString name = WorkoutWireFormat::workoutNameForIndex(*AppContext::shared().appData(), row.index);
    auto onAnswer = [completion, action](const QVariant &answer) {
        if (!completion)
            return;
        if (Global::isServiceSuccess(answer))
            completion(std::nullopt, QString());
        else
            completion(WorkoutNetworkHelper::refusal(), action);
    };
    auto onFailure = [completion, action](const platform::Error &error) {
        if (completion)
            completion(error, action);
    };

    if (row.count != 0) {
        m_networkHelper->deleteWorkoutsForWorkoutName(name, onAnswer, onFailure);
        return;
    }
    const QVariant guid = row.log ? row.log->value(QStringLiteral("workoutGuid")) : QVariant();
    if (guid.isNull()) {
        // Never synced: the server holds nothing of it.
        if (completion)
            platform::Dispatch::runOnMainThread([completion] { completion(std::nullopt, QString()); });
        return;
    }
    if (guid.toString().isEmpty()) {
        // The server knows such a log by the position it was sent with: its
        // 1-based place among the index's completed logs, oldest first.
        const QString iteration = QString::number(row.innerIndex + 1);
        m_networkHelper->deleteWorkoutsForIteration(iteration, name, onAnswer, onFailure);
        return;
    }
    m_networkHelper->deleteWorkoutsForGuid(guid.toString(), onAnswer, onFailure);
}

#include "app/history/sync/KovaJournalAPIManager.h"

#include "app/Global.h"
#include "app/history/WorkoutLogRecord.h"
#include "app/history/sync/WorkoutNetworkHelper.h"
#include "app/history/sync/WorkoutWireFormat.h"
#include "app/kovaAppDelegate.h"
#include "platform/dispatch/Dispatch.h"

KovaJournalAPIManager::KovaJournalAPIManager()
    : m_networkHelper(std::make_shared<JournalNetworkHelper>())
{
}

void KovaJournalAPIManager::deleteWorkoutWithListLogModel(const Row &row, Completion completion)
{
    const QString action = QStringLiteral("delete workout");
    const QString name = WorkoutWireFormat::workoutNameForIndex(*kovaAppDelegate::shared().appData(), row.index);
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
        const QString iteration =
            row.index < 27 ? QStringLiteral("1") : QString::number(row.innerIndex + 1);
        m_networkHelper->deleteWorkoutsForIteration(iteration, name, onAnswer, onFailure);
        return;
    }
    m_networkHelper->deleteWorkoutsForGuid(guid.toString(), onAnswer, onFailure);
}

#include "app/services/sync/HistoryReset.h"

#include "app/services/Global.h"
#include "app/services/account/LoginManager.h"
#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/sync/SyncQuiet.h"
#include "app/services/sync/SyncWorkoutHelper.h"
#include "app/services/sync/WorkoutNetworkHelper.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/network/NetworkErrors.h"

namespace {

quint64 g_resets = 0;
int g_clearsPending = 0;
int g_deletesOut = 0;

platform::Error offline()
{
    return platform::NetworkErrors::urlError(platform::NetworkErrors::NotConnectedToInternet,
                                             QStringLiteral("The Internet connection appears to be offline."));
}

// The logs "Clear history" takes: those of `account` (the one signed in at
// the tap) and nobody's. Another account's logs stay on the device for that
// account: its server never heard of the clear, and may not hold them.
QList<std::shared_ptr<WorkoutLogRecord>> logsToClear(const QString &account)
{
    auto logs = WorkoutLogDBManager::sharedManager()->getAllWorkoutLogs();
    logs.removeIf([&](const std::shared_ptr<WorkoutLogRecord> &log) {
        return !WorkoutLogAccounts::belongsTo(*log, account);
    });
    return logs;
}

// The logs the history held when "Clear history" was tapped go, and
// "NOTIF_WorkoutsChanged" follows; a run finished since stays.
void deleteTheseLogsAndAnnounce(const QList<std::shared_ptr<WorkoutLogRecord>> &logs,
                                const HistoryReset::ResetCompletion &completion)
{
    ++g_resets;
    const auto store = WorkoutLogDBManager::sharedManager();
    std::optional<platform::Error> firstFailure;
    for (const auto &log : logs) {
        if (log->isDeleted() || !log->managedObjectContext())
            continue;   // gone already (deleted from the Log tab meanwhile)
        auto failure = store->removeWorkoutLog(log);
        if (failure && !firstFailure)
            firstFailure = failure;
    }
    platform::NotificationCenter::defaultCenter().postNotification(SyncWorkoutHelper::kWorkoutsChangedNotification);
    if (completion)
        completion(firstFailure);
}

} // namespace

quint64 HistoryReset::historyResets()
{
    return g_resets;
}

bool HistoryReset::isClearingHistory()
{
    return g_clearsPending > 0;
}

bool HistoryReset::isDeletingHistoryOnServer()
{
    return g_deletesOut > 0;
}

// Announces nothing: Reset App goes on with the preferences and announces
// the change itself once they are reset too.
void HistoryReset::resetUserData(ResetCompletion completion)
{
    ++g_resets;
    const auto failure = WorkoutLogDBManager::sharedManager()->deleteCurrentDBdata();
    if (completion)
        completion(failure);
}

void HistoryReset::resetAppWhenSyncQuiet(std::function<void()> reset)
{
    // A pass running across the reset would offer and import, on a device
    // just reset and signed out, the list it took before; the reset waits
    // for it and keeps new passes away meanwhile.
    if (SyncQuiet::isQuiet()) {
        if (reset)
            reset();
        return;
    }
    ++g_clearsPending;
    SyncQuiet::whenQuiet([reset = std::move(reset)] {
        --g_clearsPending;
        if (reset)
            reset();
    });
}

void HistoryReset::resetWorkoutLog(ResetCompletion completion)
{
    if (!LoginManager::sharedInstance().isLoggedIn()) {
        // Signed out, every log goes, whichever account synced it: the next
        // person at the machine must not see them. The servers keep theirs.
        deleteTheseLogsAndAnnounce(WorkoutLogDBManager::sharedManager()->getAllWorkoutLogs(), completion);
        return;
    }
    if (!Global::isOnline()) {
        if (completion)
            completion(offline());
        return;
    }
    // The history of the account signed in at the tap: once another account
    // (or nobody) is signed in, nothing is deleted.
    const QString account = LoginManager::sharedInstance().accountName();
    // What the user asked to clear is what the history holds now: the
    // server may answer long after, when a run finished meanwhile is stored.
    const auto atTheTap = logsToClear(account);
    // An upload landing after the server's delete would put its run back,
    // and a prompt open meanwhile would offer the deleted logs: the delete
    // waits for the sync to be quiet and keeps new passes and uploads away.
    ++g_clearsPending;
    SyncQuiet::whenQuiet([completion, atTheTap, account] {
        if (!LoginManager::sharedInstance().isLoggedIn() || !Global::isOnline()
            || LoginManager::sharedInstance().accountName() != account) {
            --g_clearsPending;
            if (completion)
                completion(offline());
            return;
        }
        ++g_deletesOut;
        const auto finished = [] {
            --g_deletesOut;
            --g_clearsPending;
        };
        // A helper per request: it takes the token refresh of the moment.
        auto helper = std::make_shared<WorkoutNetworkHelper>();
        helper->deleteAllWorkoutsSuccess(
            [helper, completion, finished, atTheTap](const QVariant &answer) {
                if (Global::isServiceSuccess(answer)) {
                    deleteTheseLogsAndAnnounce(atTheTap, [completion, finished](const std::optional<platform::Error> &error) {
                        finished();
                        if (completion)
                            completion(error);
                    });
                    return;
                }
                finished();
                if (completion)
                    completion(WorkoutNetworkHelper::refusal());
            },
            [helper, completion, finished](const platform::Error &error) {
                finished();
                if (completion)
                    completion(error);
            });
    });
}

// The history reset of DBDataHelperManager: it needs the web API, so it
// lives with the sync.
#include "app/history/DBDataHelperManager.h"

#include "app/Global.h"
#include "app/account/LoginManager.h"
#include "app/history/WorkoutLogDBManager.h"
#include "app/history/sync/SyncWorkoutHelper.h"
#include "app/history/sync/WorkoutNetworkHelper.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/network/NetworkErrors.h"

namespace {
// The history is cleared: "NOTIF_WorkoutsChanged" once the logs are gone.
void deleteLogsAndAnnounce(DBDataHelperManager &manager, const DBDataHelperManager::ResetCompletion &completion)
{
    manager.resetUserData([completion](const std::optional<platform::Error> &failure) {
        platform::NotificationCenter::defaultCenter().postNotification(
            SyncWorkoutHelper::kWorkoutsChangedNotification);
        if (completion)
            completion(failure);
    });
}
} // namespace

// Announces nothing: Reset App goes on with the preferences and announces
// the change itself once they are reset too.
void DBDataHelperManager::resetUserData(ResetCompletion completion)
{
    const auto failure = WorkoutLogDBManager::sharedManager()->deleteCurrentDBdata();
    if (completion)
        completion(failure);
}

void DBDataHelperManager::resetWorkoutLog(ResetCompletion completion)
{
    if (!LoginManager::sharedInstance().isLoggedIn()) {
        deleteLogsAndAnnounce(*this, completion);
        return;
    }
    if (!Global::isOnline()) {
        if (completion)
            completion(platform::NetworkErrors::urlError(platform::NetworkErrors::NotConnectedToInternet,
                                                         QStringLiteral("The Internet connection appears to be offline.")));
        return;
    }
    // A helper per request: it takes the token refresh of the moment.
    auto helper = std::make_shared<WorkoutNetworkHelper>();
    helper->deleteAllWorkoutsSuccess(
        [this, helper, completion](const QVariant &answer) {
            if (Global::isServiceSuccess(answer)) {
                deleteLogsAndAnnounce(*this, completion);
            } else if (completion) {
                completion(WorkoutNetworkHelper::refusal());
            }
        },
        [helper, completion](const platform::Error &error) {
            if (completion)
                completion(error);
        });
}

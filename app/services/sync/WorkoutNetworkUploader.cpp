/*
 * Passes one log to a helper made for that call, dropping the answer's or error's details.
 */
#include "app/services/sync/WorkoutNetworkUploader.h"

#include "app/services/sync/WorkoutNetworkHelper.h"

void WorkoutNetworkUploader::syncWorkoutLog(const std::shared_ptr<WorkoutLogRecord> &log,
                                            std::function<void()> success, std::function<void()> failure)
{
    // Shared because both callbacks capture it, keeping it alive while either is held.
    auto helper = std::make_shared<WorkoutNetworkHelper>();
    helper->syncWorkoutLogAtItsPlace(
        log,
        [helper, success](const QVariant &) {
            // Calling an empty std::function would throw.
            if (success)
                success();
        },
        [helper, failure](const platform::Error &) {
            if (failure)
                failure();
        });
}

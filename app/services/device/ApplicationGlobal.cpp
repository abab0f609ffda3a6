#include "app/services/device/ApplicationGlobal.h"

#include "platform/dispatch/Dispatch.h"

#include <memory>

namespace ApplicationGlobal {

platform::BackgroundTaskIdentifier beginBackgroundTaskWithTimeInterval(double seconds,
                                                                       const QString &description)
{
    Q_UNUSED(description)
    auto &tasks = platform::BackgroundTasks::shared();
    // Shared by the expiry handler and the timed end: whichever runs first
    // ends the task and marks it invalid.
    auto task = std::make_shared<platform::BackgroundTaskIdentifier>(platform::kInvalidBackgroundTask);
    auto end = [task] {
        if (*task == platform::kInvalidBackgroundTask)
            return;
        platform::BackgroundTasks::shared().endBackgroundTask(*task);
        *task = platform::kInvalidBackgroundTask;
    };
    *task = tasks.beginBackgroundTask(QString(), end);
    const platform::BackgroundTaskIdentifier identifier = *task;
    platform::Dispatch::runAfterDelay(seconds, end);
    return identifier;
}

} // namespace ApplicationGlobal

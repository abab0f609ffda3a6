#include "app/services/sync/SyncQuiet.h"

#include "app/services/sync/SyncWorkoutHelper.h"
#include "app/services/sync/WorkoutUploadsInFlight.h"
#include "platform/dispatch/Dispatch.h"

#include <QList>

namespace {

QList<std::function<void()>> &waiting()
{
    static QList<std::function<void()>> work;
    return work;
}

bool g_checkQueued = false;

} // namespace

bool SyncQuiet::isQuiet()
{
    return !SyncWorkoutHelper::syncInProgress() && WorkoutUploadsInFlight::shared().isEmpty();
}

void SyncQuiet::whenQuiet(std::function<void()> work)
{
    if (!work)
        return;
    waiting().append(std::move(work));
    check();
}

void SyncQuiet::check()
{
    if (waiting().isEmpty() || !isQuiet() || g_checkQueued)
        return;
    // Later, on the main thread: the blocks of the upload or pass that just
    // let go run first, and may start the next one.
    g_checkQueued = true;
    platform::Dispatch::runOnMainThread([] {
        g_checkQueued = false;
        while (!waiting().isEmpty() && isQuiet())
            waiting().takeFirst()();
    });
}

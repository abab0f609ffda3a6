#pragma once

#include <functional>

// Work that must not overlap the workout sync: it waits until no sync pass
// runs and no workout upload is on its way. The history reset waits here, so
// that no upload lands on the server after its delete and no import prompt
// offers logs it is about to delete. Main thread only.
namespace SyncQuiet {

// Whether no pass runs and no upload is on its way.
bool isQuiet();
// Runs `work` on the main thread once the sync is quiet (after the current
// callbacks have run); work that finds a new pass or upload started waits on.
void whenQuiet(std::function<void()> work);
// Told by the pass guard and the uploads in flight when they let go.
void check();

} // namespace SyncQuiet

/*
 * Merges requests into one malloc_trim() on the main thread under glibc; the flag is cleared
 * before trimming, so a request made meanwhile queues another.
 */
#include "platform/foundation/FreedMemory.h"

#include "platform/dispatch/Dispatch.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

namespace {

std::atomic<bool> g_returnPending{false};

} // namespace

void returnFreedMemorySoon()
{
    if (g_returnPending.exchange(true))
        return;
    Dispatch::runOnMainThread([] {
        g_returnPending = false;
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    });
}

} // namespace platform

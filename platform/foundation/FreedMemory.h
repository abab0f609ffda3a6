#pragma once

namespace platform {

// Hands what the process has freed back to the system, on a later turn of
// the main queue (once, however often it is asked in between). For where a
// media pipeline has gone: its decoder threads allocate in heaps of their
// own, and the C library keeps what they freed resident for threads that
// may never come. Safe on any thread (at once while there is no application).
void returnFreedMemorySoon();

} // namespace platform

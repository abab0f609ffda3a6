/*
 * Runs a block under the lock, which is released even when the block throws.
 */
#include "app/services/history/DbSerialQueue.h"

void DbSerialQueue::sync(const std::function<void()> &block)
{
    std::lock_guard guard(m_lock);
    block();
}

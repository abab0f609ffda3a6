#pragma once

#include <QString>

#include <functional>
#include <mutex>

// The one queue that orders every operation of the log and badge stores.
// The store is confined to the main thread, so the queue runs each block at
// once on the caller's thread under a process-wide lock: operations never
// interleave, and unlike a serial dispatch queue a block that enters the
// queue again (directly or through another store call) does not deadlock.
class DbSerialQueue
{
public:
    QString label() const { return QStringLiteral("com.movara.5k.serial.queue"); }
    void sync(const std::function<void()> &block);

private:
    std::recursive_mutex m_lock;
};

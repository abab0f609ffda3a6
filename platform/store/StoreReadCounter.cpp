/*
 * Keeps a process-wide table of read counts under one mutex, which each public function holds for
 * its whole access.
 */
#include "platform/store/StoreReadCounter.h"

#include <QHash>

#include <mutex>

namespace platform::StoreReadCounter {

namespace {

std::mutex &lock()
{
    static std::mutex mutex;
    return mutex;
}

// Hands out the table itself, so a caller must already hold lock().
QHash<QString, qint64> &counts()
{
    static QHash<QString, qint64> table;
    return table;
}

QString keyOf(const QString &entity, const QString &attribute)
{
    return entity + QLatin1Char('.') + attribute;
}

} // namespace

qint64 binaryReads(const QString &entity, const QString &attribute)
{
    std::lock_guard guard(lock());
    // An entity and attribute never counted give 0, and asking adds no entry.
    return counts().value(keyOf(entity, attribute));
}

void reset()
{
    std::lock_guard guard(lock());
    counts().clear();
}

void countBinaryRead(const QString &entity, const QString &attribute)
{
    std::lock_guard guard(lock());
    ++counts()[keyOf(entity, attribute)];
}

} // namespace platform::StoreReadCounter

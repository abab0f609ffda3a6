#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// Counts the binary values the store reads from its files (they are read
// on first use, never by a fetch), by entity and attribute, for every
// context of the process. Tests read it to prove that a screen never
// touches bytes it does not show (a list of runs never reads their routes).
// Counting costs one locked increment per binary read.
namespace StoreReadCounter {

qint64 binaryReads(const QString &entity, const QString &attribute);
// Sets every count back to 0.
void reset();
// Called by the store for each binary value read from a file.
void countBinaryRead(const QString &entity, const QString &attribute);

} // namespace StoreReadCounter

} // namespace platform

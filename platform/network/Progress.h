#pragma once

#include <QtGlobal>

#include <functional>

namespace platform {

// Progress of one direction of a transfer; totalUnitCount is -1 while the
// size is unknown.
struct Progress
{
    qint64 completedUnitCount = 0;
    qint64 totalUnitCount = -1;

    double fractionCompleted() const
    {
        return totalUnitCount > 0 ? double(completedUnitCount) / double(totalUnitCount) : 0.0;
    }
};

// Progress callbacks run on the main thread.
using ProgressHandler = std::function<void(const Progress &)>;

} // namespace platform

#pragma once

#include "platform/app/BackgroundTasks.h"

#include <QString>

// Extensions of the application object.
namespace ApplicationGlobal {

// Begins a background task that ends after `seconds` of the current clock
// (on the main thread) or when the system lets it expire, whichever comes
// first; the later of the two then does nothing. The description is for the
// caller's reading only and is not passed on. Main thread only.
platform::BackgroundTaskIdentifier beginBackgroundTaskWithTimeInterval(double seconds,
                                                                       const QString &description);

} // namespace ApplicationGlobal

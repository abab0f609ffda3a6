#pragma once

#include "platform/location/Location.h"

#include <QVariant>

// The exercise type that was running when a fix was taken, carried by the
// fix itself. The route recorder stamps accepted fixes; a fix rebuilt from a
// stored route point has none.
namespace LocationExtension {

// The stamped type as an integer number; an invalid QVariant when none.
QVariant exerciseType(const platform::Location &location);
// An invalid QVariant removes the stamp.
void setExerciseType(platform::Location &location, const QVariant &exerciseType);

} // namespace LocationExtension

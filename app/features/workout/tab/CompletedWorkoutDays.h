#pragma once

#include <QSet>

// The workout indexes (0 to 27) that have at least one completed log, read
// from the log store in one fetch; the strip and the cards ask once per
// refresh instead of once per day.
namespace CompletedWorkoutDays {

QSet<int> indexes();

} // namespace CompletedWorkoutDays

#pragma once

class WorkoutLogRecord;

// Which workout logs have no date of their own. A run imported from a
// server list whose date the device cannot read (a zone it does not know,
// or none) is given an end between its listed neighbours', so that the
// device counts it at the place the server lists it at: that end orders
// the run, and is no date of it. Such a run earns no badge by its week or
// year, and no screen shows its end as a date.
//
// Kept beside the log store, in a preferences suite keyed by the log's
// permanent object URI, as WorkoutLogAccounts keeps accounts. Main thread
// only.
namespace WorkoutLogUndated {

// The saved log's end is made up: the run has no date the device knows.
void markUndated(const WorkoutLogRecord &log);
// Whether the log's end is made up.
bool isUndated(const WorkoutLogRecord &log);

} // namespace WorkoutLogUndated

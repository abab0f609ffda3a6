#pragma once

#include <QSet>
#include <QVariantList>

class AppData;
class WorkoutLogRecord;

// The server keeps a run under (workout name, place among that workout's
// runs) and an upload replaces whatever sits at its place. Once the device
// and the server count a workout's runs differently (a delete whose answer
// was lost went through, an upload landed while an earlier run's did not),
// an upload would overwrite another run. Before a pass uploads, the device's
// places are compared with the server's list, workout by workout.
namespace WorkoutDayPlaces {

// Where a place holds a copy of another local run, the log of that place
// and the log whose id the place holds lose their ids and go up again, each
// to its own place: every run ends where the device counts it and nothing
// is lost. Where a place holds a run the device does not have (not imported
// yet), nothing of that workout from that place on is sent: the answers are
// the logs to hold back this pass. Workouts with an upload on its way or a
// delete out are held back whole; the list may not show them yet.
QSet<const WorkoutLogRecord *> align(const AppData &appData, const QVariantList &listed);

} // namespace WorkoutDayPlaces

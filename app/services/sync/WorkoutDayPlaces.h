#pragma once

#include <QHash>
#include <QSet>
#include <QVariantList>

#include <memory>

class AppData;
class WorkoutLogRecord;

// The server keeps a run under (workout name, place among that workout's
// runs) and an upload replaces whatever sits at its place. Once the device
// and the server count a workout's runs differently (a delete whose answer
// was lost went through, an upload landed while an earlier run's did not),
// an upload would overwrite another run. Before a pass uploads, the device's
// places are compared with the server's list, workout by workout.
namespace WorkoutDayPlaces {

// The logs a pass holds back, known by their objects. The store keeps a
// row's object only while something holds it, and a later fetch makes a
// new one (at a new address, or at the freed one for another row): the
// set holds the logs, so the pass's own fetch hands out these objects.
using HeldLogs = QHash<const WorkoutLogRecord *, std::shared_ptr<WorkoutLogRecord>>;

// Where a place holds a copy of another local run, the log of that place
// and the log whose id the place holds lose their ids and go up again, each
// to its own place: every run ends where the device counts it and nothing
// is lost. An uploaded log whose copy sits at another place than its own
// (the server counted the day's runs higher when it landed: an earlier run
// never did and was deleted) goes up again too, to its own place; the copy
// left behind is one too many or is replaced by the run of its place.
// Every workout of the account is compared, whether or not a log of it
// waits for its upload. Where a place holds a run the device does not have
// (not imported yet), nothing of that workout from that place on is sent:
// the answers are the logs to hold back this pass. Workouts with an upload
// on its way or a delete out are held back whole; the list may not show
// them yet. A log whose listed copy has a route the device lacks is held
// back too (and one uploaded stays where it is until its route is down).
struct Alignment
{
    // The logs held back this pass.
    HeldLogs held;
    // Logs whose place holds the copy of another local run that goes up to
    // its own place now: they take the place once that run sits at its own
    // (the pass sends them after its uploads landed, on a fresh list).
    HeldLogs afterMoves;
};
Alignment align(const AppData &appData, const QVariantList &listed);

// A listed run at a place beyond the device's count of its workout's runs
// that copies a local run, under an id no local log holds, while that run
// sits at its own place under its own id (a run without an id, moved from
// the legacy archive, by a copy of it at its place): an old copy left when the server
// counted the workout's runs higher (later runs landed, an earlier one never
// did and was deleted). It is one too many.
struct SurplusCopy
{
    qint32 index = 0;
    QString guid;
};
// The surplus copies of workouts with no upload on its way and no delete
// out, after align().
QList<SurplusCopy> surplusCopies(const AppData &appData, const QVariantList &listed);

// Whether `log` may go up on its own, outside a pass, by the server's list:
// no upload of another run of its workout and no delete of that workout is
// on its way, its place holds nothing or its own copy, and no listed copy
// of it has a route the device lacks. Otherwise the
// pass sends it, once the places are set right.
bool mayGoUpAlone(const AppData &appData, const QVariantList &listed, const WorkoutLogRecord &log);

} // namespace WorkoutDayPlaces

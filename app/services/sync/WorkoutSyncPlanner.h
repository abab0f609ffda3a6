#pragma once

#include <QList>
#include <QString>

#include <optional>

// What one sync pass should do, worked out from what the device holds and
// what the server's list shows, with no network, clock, store or screen:
// the same inputs always give the same plan, so it runs on any thread and
// is tested with tables of cases.
//
// A listed run is the copy of a device run by identity first: the server id
// the device keeps for the run, on a listed run of the same workout, end
// second and length (or, for a run imported without a readable date, of the
// same date text and length). The server hands a place's id on to whatever
// run lands at that place (another device sending its runs again), so an id
// alone never makes a copy. A listed run that no kept id claims is the copy
// of a device run by content (workout, end second, length), and the device
// learns its id from it. Every step is tied to a run so: no step is ever
// meant for "whatever sits at place n".
namespace WorkoutSyncPlanner {

// One completed run on the device.
struct DeviceRun
{
    // The store's lasting identity of the log.
    QString key;
    // The account the run belongs to; empty: nobody's (recorded before runs
    // carried an account, or before anyone signed in).
    QString account;
    qint32 workoutIndex = 0;
    // The whole second its end goes up as; made up (between its listed
    // neighbours) for a run imported without a readable date.
    qint64 endSecond = 0;
    qint64 elapsedSeconds = 0;
    // False for a run imported from a listed date the device cannot read:
    // it is known by `dateText`, and never goes up (its date would be made
    // up).
    bool dateReadable = true;
    QString dateText;
    // The server id the device keeps for the run ("" for none), and whether
    // a list has shown it on the run's own copy.
    QString serverId;
    bool idSeenOnCopy = false;
    // False while the run is new or edited since it last went up.
    bool uploaded = false;
    // The device holds the run's route (or the server's word that it has
    // none).
    bool hasRoute = false;
};

// One run of the server's list, read once.
struct ListedRun
{
    QString guid;
    // The plan index its "workoutName" names; -1 for none (never imported).
    qint32 workoutIndex = -1;
    qint64 place = 0;
    // Its "completionDate" read as a second; none when it does not read.
    std::optional<qint64> endSecond;
    QString dateText;
    qint64 elapsedSeconds = 0;
    bool hasRoute = false;
};

// Whether two records name one run: the same id, date text and length.
bool sameListedRun(const ListedRun &a, const ListedRun &b);

// The import prompt's answer, and the runs it was asked about.
struct PromptAnswer
{
    bool import = false;
    QList<ListedRun> offered;
};

// What waits on the device besides its runs.
struct Waiting
{
    // Runs the user deleted on the device whose server copies must go.
    QList<DeviceRun> deletes;
    // "Clear history" waits for the pass: nothing is imported or offered.
    bool clearing = false;
    // The answer of the prompt shown for this pass, if any.
    std::optional<PromptAnswer> answer;
};

enum class HoldReason {
    // An edit of a run whose listed date does not read stays on the device.
    DateUnreadable,
    // The run's route is on the server but not yet on the device: sent now,
    // the upload would replace it with none.
    RouteNotDown,
};

struct Step
{
    enum class Kind {
        KeepId,       // the run's copy is `listed`: keep its id (and account)
        Replace,      // move the run's made-up end to `endSecond` on the device
        Delete,       // delete `listed` by its id
        Import,       // create a run from `listed`, with its route
        FetchRoute,   // bring down the route of `listed` for the run
        Upload,       // send the run to `place` (over `listed`, its copy, if any)
        Hold,         // the run waits, for `reason`
    };
    Kind kind = Kind::Hold;
    // The device run the step is for (empty for Import and a Delete of a
    // copy no device run keeps).
    QString runKey;
    // The listed run the step acts on, or replaces at its place.
    std::optional<ListedRun> listed;
    qint64 place = 0;
    qint64 endSecond = 0;
    QString account;
    HoldReason reason = HoldReason::DateUnreadable;
};

struct Plan
{
    // Runs to offer in the import prompt; while it is not empty the plan
    // holds no Import, Upload or FetchRoute step: those follow the answer,
    // planned again on a fresh list.
    QList<ListedRun> toOffer;
    QList<Step> steps;
};

// The plan of a pass for `account` over its server's `listed` runs.
// `runs` are the device's completed runs of every account: runs of other
// accounts are left alone, and nobody's are the account's only when they
// were never synced or its list shows them.
Plan plan(const QString &account, const QList<DeviceRun> &runs, const QList<ListedRun> &listed,
          const Waiting &waiting);

} // namespace WorkoutSyncPlanner

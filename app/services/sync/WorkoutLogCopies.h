#pragma once

#include <QString>
#include <QStringList>

class WorkoutLogRecord;

// Whether the server may hold a copy of a workout log besides the one under
// its id. The server keeps a run by its place among its workout's runs, and
// a log whose place changed goes up again to its new place: its old copy
// stays where it was until the run of that place lands over it (or a pass
// deletes it as one too many). A log the user deletes meanwhile must take
// that copy with it, or the next pass offers the deleted run back.
//
// A log is marked when it is sent to another place than it was last sent
// to, when a pass sends it again as new (its copy kept at another place),
// when an upload answers another id than the log had, when an upload's
// answer is lost, and when it is imported from a list that holds the run at
// another place too. A delete of its workout's runs moves its copy without
// a send, so after one any next send marks it. The mark stays
// with the log. Kept, like the log's account, in a preferences suite keyed
// by the log's permanent object URI. Main thread only.
namespace WorkoutLogCopies {

// An upload of the log is being sent at `place`.
void sending(const WorkoutLogRecord &log, const QString &place);
// A delete of runs of the log's workout is on its way: the server moves the
// copies after each run it takes up a place, so the place the log was last
// sent to no longer tells where its copy is.
void placeMayHaveMoved(const WorkoutLogRecord &log);
// The log goes up again as new, whatever copy of it the server keeps.
void sentAgainAsNew(const WorkoutLogRecord &log);
// The log was imported from a list holding another copy of the run besides
// the one under the log's id.
void importedWithOtherCopies(const WorkoutLogRecord &log);
// An upload of the log got no answer: it may have landed all the same, and
// as a new run under another id when the copy under the log's id was gone
// (a delete whose answer was lost too).
void answerLost(const WorkoutLogRecord &log);
// Whether the server may keep a copy of the log at another place than its
// id's.
bool mayHaveOtherCopies(const WorkoutLogRecord &log);

// The log was imported from a listed run whose date the device does not
// read: that run, known by its id alone, is the log's copy wherever it is
// listed, also once the log goes up again under another id (or none) and
// until the run of its place lands over it (see
// WorkoutWireFormat::isListedCopyOf).
void importedWithoutDate(const WorkoutLogRecord &log, const QString &guid);
// The ids of the listed runs without a readable date the log was imported
// from.
QStringList idsWithoutDate(const WorkoutLogRecord &log);

// A list showed `guid` on the log's own copy (same workout, end second and
// length): the id is the log's, not a place's another run may take. Kept
// so that a pass cut off between its steps resumes by it; written with the
// next synchronize() (one write for a pass's batch of ids).
void idSeenOnCopy(const WorkoutLogRecord &log, const QString &guid);
// The id a list last showed on the log's copy; empty for none.
QString idSeenOnCopy(const WorkoutLogRecord &log);
// Writes the marks kept since the last write.
void synchronize();

} // namespace WorkoutLogCopies

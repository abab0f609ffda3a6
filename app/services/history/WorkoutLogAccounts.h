#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class WorkoutLogRecord;

// Which account each workout log belongs to: the account signed in when the
// log was first saved, or, for a log saved while nobody was signed in, the
// account that first syncs it. A log of one account is never sent to, nor
// compared with, another account's server; it stays in the device's
// history all the same.
//
// Kept beside the log store, in a preferences suite keyed by the log's
// permanent object URI (never reused, and naming the store file it belongs
// to), so the store's model and its files stay as they are. Logs saved
// before the device kept accounts have none. Main thread only.
namespace WorkoutLogAccounts {

// The account of the log; empty for nobody's (or an unsaved log).
QString accountOf(const WorkoutLogRecord &log);
// Gives the saved log to `account` (empty: to nobody).
void setAccount(const WorkoutLogRecord &log, const QString &account);
// Whether the log may go to `account`'s server: it is that account's, or
// nobody's yet.
bool belongsTo(const WorkoutLogRecord &log, const QString &account);
// A log just saved: one that has no entry yet takes the signed-in account
// (the store calls this after each save of a log).
void logSaved(const WorkoutLogRecord &log);

// The signed-in account ("" when nobody is signed in). The program's launch
// installs the sign-in manager's (account/, above the history); until then
// nobody is signed in.
QString signedInAccount();
void setSignedInAccountSource(std::function<QString()> source);

// The completed logs of plan index `index` by end time that may go to
// `account`'s server: the places that account's runs take there.
QList<std::shared_ptr<WorkoutLogRecord>> completedRunsOf(quint32 index, const QString &account);

} // namespace WorkoutLogAccounts

#include "app/services/sync/WorkoutDayPlaces.h"

#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/sync/KovaJournalAPIManager.h"
#include "app/services/sync/WorkoutLogCopies.h"
#include "app/services/sync/WorkoutUploadsInFlight.h"
#include "app/services/sync/WorkoutWireFormat.h"

#include <QHash>
#include <QtDebug>

#include <algorithm>

namespace {

using LogPtr = std::shared_ptr<WorkoutLogRecord>;

QString textOf(const QVariantMap &dictionary, const char *key)
{
    return dictionary.value(QLatin1String(key)).toString();
}

void sendAgain(const LogPtr &log)
{
    // Its copy, if the server keeps one, stays where it is until the run
    // of that place lands over it.
    if (log->uploaded() || !log->workoutGuid().isEmpty())
        WorkoutLogCopies::sentAgainAsNew(*log);
    log->setValue(QStringLiteral("workoutGuid"), QVariant());
    log->setUploaded(false);
    WorkoutLogDBManager::sharedManager()->saveWorkoutLog(log);
}

// An imported log whose route the server has but the device has not
// downloaded (yet): sent now, it would replace the server's route with none.
bool routeNotDownYet(const AppData &appData, const QVariantList &listed, const WorkoutLogRecord &log)
{
    if (!log.EntityByGpsRoute().value_or(QByteArray()).isEmpty())
        return false;
    const QString guid = log.workoutGuid();
    return std::any_of(listed.cbegin(), listed.cend(), [&](const QVariant &item) {
        const QVariantMap run = item.toMap();
        return textOf(run, "hasGpsData") == QStringLiteral("1")
               && ((!guid.isEmpty() && textOf(run, "guid") == guid) || WorkoutWireFormat::isListedCopyOf(appData, run, log));
    });
}

// Whether the listed runs of a workout (by place) hold a copy of `log` at
// another place than `place`: under its id, or, for a log known by its
// place only (no id), any copy of it.
bool copiedElsewhere(const AppData &appData, const QHash<qint64, QVariantMap> &places, qint64 place,
                     const WorkoutLogRecord &log)
{
    const QString guid = log.workoutGuid();
    for (auto it = places.cbegin(); it != places.cend(); ++it) {
        if (it.key() == place)
            continue;
        if (guid.isEmpty() ? WorkoutWireFormat::isListedCopyOf(appData, *it, log) : textOf(*it, "guid") == guid)
            return true;
    }
    return false;
}

// The runs of a workout whose places the signed-in account's server counts.
QList<LogPtr> dayOf(qint32 index)
{
    return WorkoutLogAccounts::completedRunsOf(quint32(index), WorkoutLogAccounts::signedInAccount());
}

bool busy(qint32 index, const QList<LogPtr> &day)
{
    // An upload still out counts whatever became of its log: deleted since,
    // it may yet land at a place of this workout.
    if (WorkoutUploadsInFlight::shared().containsWorkout(index))
        return true;
    return std::any_of(day.cbegin(), day.cend(), [](const LogPtr &log) {
        return WorkoutUploadsInFlight::shared().contains(log.get()) || KovaJournalAPIManager::isDeletingOnServer(log.get());
    });
}

// A log whose place holds the copy of another local run takes it only when
// that run can go up to its own place in the same pass: while the other run
// waits, its copy there is its only one on the server, and the device may
// still lose the run (Reset App) before it lands again.
void holdWhatDisplacesAHeldRun(const QList<std::pair<LogPtr, LogPtr>> &displacing, WorkoutDayPlaces::HeldLogs &held)
{
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &[log, other] : displacing) {
            if (held.contains(other.get()) && !held.contains(log.get())) {
                held.insert(log.get(), log);
                grew = true;   // what displaced this log waits too
            }
        }
    }
}

// Until a run moved up a place sits at its new place, the copy at its old
// place is its only one on the server, and the device may still lose the
// run (Reset App) before it lands: the log taking that place goes after it.
void holdWhatDisplacesAMovingRun(const AppData &appData, const QHash<qint64, QVariantMap> &places,
                                 const QList<LogPtr> &day, const QList<std::pair<LogPtr, LogPtr>> &displacing,
                                 WorkoutDayPlaces::HeldLogs &afterMoves)
{
    QHash<const WorkoutLogRecord *, LogPtr> waitsFor;   // log -> the run that moves first
    QList<LogPtr> waiting;
    for (const auto &[log, other] : displacing) {
        const auto own = places.constFind(day.indexOf(other) + 1);
        const bool atItsPlace = own != places.cend() && WorkoutWireFormat::isListedCopyOf(appData, *own, *other);
        if (!other->uploaded() && !atItsPlace) {
            waitsFor.insert(log.get(), other);
            waiting << log;
        }
    }
    for (const LogPtr &log : waiting) {
        // Runs sitting at each other's places cannot wait for each other:
        // they go up together.
        LogPtr next = waitsFor.value(log.get());
        for (qsizetype steps = 0; next && next != log && steps < waiting.size(); ++steps)
            next = waitsFor.value(next.get());
        if (next != log)
            afterMoves.insert(log.get(), log);
    }
}

} // namespace

WorkoutDayPlaces::Alignment WorkoutDayPlaces::align(const AppData &appData, const QVariantList &listed)
{
    QHash<QString, QHash<qint64, QVariantMap>> byPlace;   // workout name -> place -> listed run
    for (const QVariant &item : listed) {
        const QVariantMap run = item.toMap();
        byPlace[textOf(run, "workoutName")].insert(textOf(run, "iteration").toLongLong(), run);
    }
    const auto store = WorkoutLogDBManager::sharedManager();
    // Every workout with a run of the account: an uploaded run whose copy
    // sits at another place than its own is set right as well as a pending
    // one.
    QSet<qint32> indexes;
    const QString account = WorkoutLogAccounts::signedInAccount();
    for (const auto &log : store->getAllCompletedWorkoutLogs()) {
        if (WorkoutLogAccounts::belongsTo(*log, account))
            indexes << log->workoutIndex();
    }
    Alignment alignment;
    HeldLogs &held = alignment.held;
    for (const qint32 index : indexes) {
        const auto day = dayOf(index);
        if (busy(index, day)) {
            for (const auto &log : day)
                held.insert(log.get(), log);
            continue;
        }
        const auto places = byPlace.value(WorkoutWireFormat::workoutNameForIndex(appData, index));
        // Logs that take a place another local run's copy holds, and that run.
        QList<std::pair<LogPtr, LogPtr>> displacing;
        for (qsizetype position = 0; position < day.size(); ++position) {
            const LogPtr &log = day.at(position);
            const auto found = places.constFind(position + 1);
            if (found == places.cend()) {
                // Nothing at its place; a copy of it at another place (the
                // server counted the day's runs higher when it landed) is
                // not at its place: it goes up again to its own.
                if (log->uploaded() && copiedElsewhere(appData, places, position + 1, *log)
                    && !routeNotDownYet(appData, listed, *log))
                    sendAgain(log);
                continue;
            }
            if (WorkoutWireFormat::isListedCopyOf(appData, *found, *log)) {
                // Its own place, but the id kept there may be marked on
                // another local log (whose upload once landed here): that
                // log goes up again to its own place, so this one can take
                // the id.
                const QString guid = textOf(*found, "guid");
                const auto holder = store->workoutLogsByWorkoutByUuid(guid);
                if (holder && holder != log) {
                    sendAgain(holder);
                    sendAgain(log);
                } else if (!holder && !log->workoutGuid().isEmpty() && !routeNotDownYet(appData, listed, *log)) {
                    // Its copy here is under an id no log holds, and the
                    // log's own id is kept at another place: sent again,
                    // it lands here and takes this place's id.
                    sendAgain(log);
                }
                continue;
            }
            const auto other = std::find_if(day.cbegin(), day.cend(), [&](const LogPtr &candidate) {
                return WorkoutWireFormat::isListedCopyOf(appData, *found, *candidate);
            });
            if (other == day.cend() || routeNotDownYet(appData, listed, *log) || routeNotDownYet(appData, listed, **other)) {
                // A run the device does not have, or one whose route has not
                // come down yet: overwriting it would lose it or its route.
                // This place and the later ones wait.
                qWarning("WorkoutDayPlaces: place %lld of workout %d holds a run the device does not have (or not its "
                         "route); its uploads wait",
                         qint64(position + 1), index);
                for (qsizetype later = position; later < day.size(); ++later)
                    held.insert(day.at(later).get(), day.at(later));
                break;
            }
            // Another local run sits here: this log takes the place (and
            // the id the server keeps there); the other goes up to its own.
            displacing.append({log, *other});
            sendAgain(log);
            if (const auto holder = store->workoutLogsByWorkoutByUuid(textOf(*found, "guid")))
                sendAgain(holder);
        }
        holdWhatDisplacesAHeldRun(displacing, held);
        holdWhatDisplacesAMovingRun(appData, places, day, displacing, alignment.afterMoves);
    }
    for (const auto &log : store->workoutLogsNotUploaded()) {
        if (log->workoutStatus() == 2 && routeNotDownYet(appData, listed, *log))
            held.insert(log.get(), log);
    }
    return alignment;
}

QList<WorkoutDayPlaces::SurplusCopy> WorkoutDayPlaces::surplusCopies(const AppData &appData, const QVariantList &listed)
{
    QHash<QString, QHash<qint64, QVariantMap>> byPlace;   // workout name -> place -> listed run
    for (const QVariant &item : listed) {
        const QVariantMap run = item.toMap();
        byPlace[textOf(run, "workoutName")].insert(textOf(run, "iteration").toLongLong(), run);
    }
    const auto store = WorkoutLogDBManager::sharedManager();
    QList<SurplusCopy> surplus;
    for (auto workout = byPlace.cbegin(); workout != byPlace.cend(); ++workout) {
        const qint32 index = WorkoutWireFormat::workoutIndexForName(appData, workout.key());
        if (index < 0)
            continue;
        const auto day = dayOf(index);
        if (day.isEmpty() || busy(index, day))
            continue;
        const auto &places = workout.value();
        for (auto place = places.cbegin(); place != places.cend(); ++place) {
            const QString guid = textOf(*place, "guid");
            if (place.key() <= day.size() || guid.isEmpty() || store->workoutLogsByWorkoutByUuid(guid))
                continue;
            const auto copied = std::find_if(day.cbegin(), day.cend(), [&](const LogPtr &log) {
                return WorkoutWireFormat::isListedCopyOf(appData, *place, *log);
            });
            if (copied == day.cend())
                continue;   // a run the device does not have: never touched
            const LogPtr &log = *copied;
            const auto own = places.constFind(day.indexOf(log) + 1);
            // A log without an id (moved from the legacy archive) is known
            // by its place: a copy of it there is its own.
            const QString ownGuid = log->workoutGuid();
            if (!log->uploaded() || own == places.cend() || (!ownGuid.isEmpty() && textOf(*own, "guid") != ownGuid)
                || !WorkoutWireFormat::isListedCopyOf(appData, *own, *log))
                continue;   // the run is not safe at its own place yet
            surplus << SurplusCopy{index, guid};
        }
    }
    return surplus;
}

bool WorkoutDayPlaces::mayGoUpAlone(const AppData &appData, const QVariantList &listed, const WorkoutLogRecord &log)
{
    QString account = WorkoutLogAccounts::accountOf(log);
    if (account.isEmpty())
        account = WorkoutLogAccounts::signedInAccount();
    const auto day = WorkoutLogAccounts::completedRunsOf(quint32(log.workoutIndex()), account);
    const auto own = std::find_if(day.cbegin(), day.cend(), [&](const LogPtr &candidate) { return candidate.get() == &log; });
    if (own == day.cend() || KovaJournalAPIManager::isDeletingOnServer(&log) || routeNotDownYet(appData, listed, log))
        return false;
    const bool othersUploading =
        WorkoutUploadsInFlight::shared().countOfWorkout(log.workoutIndex())
        > (WorkoutUploadsInFlight::shared().contains(&log) ? 1 : 0);
    if (othersUploading)
        return false;
    const QString name = WorkoutWireFormat::workoutNameForIndex(appData, log.workoutIndex());
    const QString place = QString::number(std::distance(day.cbegin(), own) + 1);
    return std::none_of(listed.cbegin(), listed.cend(), [&](const QVariant &item) {
        const QVariantMap run = item.toMap();
        return textOf(run, "workoutName") == name && textOf(run, "iteration") == place
               && !WorkoutWireFormat::isListedCopyOf(appData, run, log);
    });
}

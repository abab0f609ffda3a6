#pragma once

#include "app/services/history/DbProvider.h"
#include "app/services/history/DbSerialQueue.h"

#include <QList>

#include <memory>
#include <optional>

class WorkoutLogRecord;

// The one way in to the workout logs. Every store call runs alone on the
// central serial queue; operations built from other operations take the
// queue once per store call, never around the whole.
//
// Queries answer an empty list (or nullptr) when the fetch fails, e.g. for a
// sort key that is not an attribute of the log; the optional `error` tells
// why. Saves and deletes answer the error, or nothing once done.
//
// Use from the main thread only.
class WorkoutLogDBManager
{
public:
    using LogPtr = std::shared_ptr<WorkoutLogRecord>;
    using LogList = QList<LogPtr>;
    using ObjectPtr = DbProvider::ObjectPtr;

    // nullptr without a provider.
    static std::shared_ptr<WorkoutLogDBManager> initWithProvider(std::shared_ptr<DbProvider> provider);

    // The manager of the process, made on first call over the central
    // provider.
    static std::shared_ptr<WorkoutLogDBManager> sharedManager();
    // Puts `manager` in the shared place (tests give it a store of their
    // own); nullptr lets the next sharedManager() make one afresh.
    static void setSharedManager(std::shared_ptr<WorkoutLogDBManager> manager);

    std::shared_ptr<DbProvider> provider() const { return m_provider; }
    DbSerialQueue &dbSerialQueue() const { return m_dbSerialQueue; }

    // Every log, by workoutIndex ascending.
    LogList getAllWorkoutLogs(platform::Error *error = nullptr);
    // Completed logs (status 2), by workoutIndex ascending.
    LogList getAllCompletedWorkoutLogs(platform::Error *error = nullptr);
    // Completed logs ordered by the log attribute `key`; any other name is
    // refused by the store (empty list, error set).
    LogList getAllWorkoutLogsByKey(const QString &key, bool ascending, platform::Error *error = nullptr);
    // The log with the latest workoutEndTime, any status.
    LogPtr getLatWorkoutLog(platform::Error *error = nullptr);
    // One log of that server guid (the store's first when several).
    LogPtr workoutLogsByWorkoutByUuid(const QString &guid, platform::Error *error = nullptr);

    // A new log of plan index `index`, started now, in no context yet.
    LogPtr newWorkoutLogByIndex(qint32 index);
    // A new log of plan index `index` at status 0, started now, not uploaded,
    // inserted into the context but unsaved: the next save writes it.
    // nullptr when the store is not open.
    LogPtr newAndSaveWorkoutLogByIndex(qint32 index);

    std::optional<platform::Error> removeWorkoutLog(const LogPtr &log);
    // Deletes every log, one save each, stopping at the first failure.
    std::optional<platform::Error> removeAllWorkoutlogs();
    std::optional<platform::Error> saveWorkoutLog(const LogPtr &log);

    // Logs of any status of that plan index, oldest workoutEndTime first.
    LogList workoutLogsByWorkoutIndex(quint32 index, platform::Error *error = nullptr);
    // Completed logs of that plan index, oldest workoutEndTime first.
    LogList completeWorkoutLogsByWorkoutIndex(quint32 index, platform::Error *error = nullptr);
    // Logs of any status that are not on the server.
    LogList workoutLogsNotUploaded(platform::Error *error = nullptr);
    // Completed logs in the given order.
    LogList completedWorkoutLogsWithSort(const QList<platform::SortDescriptor> &sorts,
                                         platform::Error *error = nullptr);
    // The completed log first in the order of the log attribute `key` (of
    // equal ones, the one stored first) among those `condition` also lets
    // through; nullptr when there is none. The store reads one row.
    LogPtr firstCompletedWorkoutLogByKey(const QString &key, bool ascending,
                                         const std::optional<platform::Predicate> &condition = std::nullopt,
                                         platform::Error *error = nullptr);
    // Completed logs whose attribute `key` holds `value`, as stored.
    LogList completedWorkoutLogsWithValue(const QString &key, const QVariant &value, platform::Error *error = nullptr);

    // A new object of the entity, inserted and unsaved; nullptr when the
    // store is not open.
    ObjectPtr createObjectByName(const QString &entityName);

    // Deletes every log, going on past failures; the first failure (or the
    // failed fetch) is answered once all were tried.
    std::optional<platform::Error> deleteCurrentDBdata();
    // Deletes the completed logs of that plan index that belong to `account`
    // (its own and nobody's, WorkoutLogAccounts::belongsTo) oldest first,
    // stopping at the first failure. Another account's logs of the day stay.
    // No account (signed out): every completed log of the day goes.
    std::optional<platform::Error> deleteWorklogAtIndex(quint32 index, const std::optional<QString> &account);

    // Deletes the object (with what it owns) and saves.
    std::optional<platform::Error> deleteObject(const ObjectPtr &object);
    // Inserts the object when it is in no context, then saves every pending
    // change.
    std::optional<platform::Error> saveObject(const ObjectPtr &object);
    std::optional<platform::Error> saveContext();

private:
    explicit WorkoutLogDBManager(std::shared_ptr<DbProvider> provider);

    // nullopt (and *error) when the fetch failed, so bulk deletes can tell
    // a failed fetch from an empty store.
    std::optional<LogList> fetchLogs(const std::optional<platform::Predicate> &condition,
                                     const QList<platform::SortDescriptor> &sorts, platform::Error *error);
    LogPtr fetchLog(const std::optional<platform::Predicate> &condition, const QList<platform::SortDescriptor> &sorts,
                    platform::Error *error);

    std::shared_ptr<DbProvider> m_provider;
    DbSerialQueue &m_dbSerialQueue;
};

/*
 * Queries, creates, saves and deletes workout log records through a database provider. Calls on
 * the provider run synchronously on the central serial queue, so the caller waits and they take
 * turns with other work there. Reads go through fetchLogs() or fetchLog(), which turn the
 * provider's generic objects into log records; deletes and saves go through deleteObject() and
 * saveObject(). A successful saveObject() also lets WorkoutLogAccounts record whose log it is.
 */
#include "app/services/history/WorkoutLogDBManager.h"

#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "platform/dispatch/Clock.h"

namespace {

const QString kWorkoutLogEntity = QStringLiteral("WorkoutLogRecord");
constexpr int kStatusCompleted = 2;

// Returned by reference so that sharedManager() can fill the slot and setSharedManager() can
// replace it.
std::shared_ptr<WorkoutLogDBManager> &sharedSlot()
{
    static std::shared_ptr<WorkoutLogDBManager> manager;
    return manager;
}

platform::Predicate completed()
{
    return platform::Predicate::equal(QStringLiteral("workoutStatus"), kStatusCompleted);
}

// Widened to qint64, so an index above 2147483647 stays positive in the comparison.
platform::Predicate ofIndex(quint32 index)
{
    return platform::Predicate::equal(QStringLiteral("workoutIndex"), QVariant::fromValue<qint64>(index));
}

platform::SortDescriptor by(const QString &key, bool ascending = true)
{
    return platform::SortDescriptor{key, ascending};
}

} // namespace

// Takes the central queue whichever provider is passed, so managers on different providers still
// share one queue.
WorkoutLogDBManager::WorkoutLogDBManager(std::shared_ptr<DbProvider> provider)
    : m_provider(std::move(provider))
    , m_dbSerialQueue(CoreDataDBProvider::centralDbSerialQueue())
{
}

std::shared_ptr<WorkoutLogDBManager> WorkoutLogDBManager::initWithProvider(std::shared_ptr<DbProvider> provider)
{
    if (!provider)
        return nullptr;
    return std::shared_ptr<WorkoutLogDBManager>(new WorkoutLogDBManager(std::move(provider)));
}

std::shared_ptr<WorkoutLogDBManager> WorkoutLogDBManager::sharedManager()
{
    // A null provider yields a null manager, which leaves the slot empty, and the next call tries
    // again. Setting the shared manager to null likewise makes the next call build a new one.
    std::shared_ptr<WorkoutLogDBManager> &manager = sharedSlot();
    if (!manager) {
        // The provider is requested outside the queue: making it takes the
        // queue itself.
        manager = initWithProvider(CoreDataDBProvider::centralDbProvider());
    }
    return manager;
}

void WorkoutLogDBManager::setSharedManager(std::shared_ptr<WorkoutLogDBManager> manager)
{
    sharedSlot() = std::move(manager);
}

// Returns nullopt when the fetch failed and an empty list when nothing matched. The public list
// methods turn both into an empty list, so their callers can tell them apart only through `error`;
// the bulk deletes call this directly to stop on a failed fetch.
std::optional<WorkoutLogDBManager::LogList>
WorkoutLogDBManager::fetchLogs(const std::optional<platform::Predicate> &condition,
                               const QList<platform::SortDescriptor> &sorts, platform::Error *error)
{
    std::optional<QList<ObjectPtr>> objects;
    // A local error lets callers pass null for `error`, and theirs is written only on failure.
    platform::Error reason;
    m_dbSerialQueue.sync(
        [&] { objects = m_provider->fetchObjectsWithEntityName(kWorkoutLogEntity, condition, sorts, &reason); });
    if (!objects) {
        if (error)
            *error = reason;
        return std::nullopt;
    }
    LogList logs;
    logs.reserve(objects->size());
    for (const ObjectPtr &object : *objects) {
        // Objects that are not log records are left out, so the list holds no null pointers.
        if (auto log = std::dynamic_pointer_cast<WorkoutLogRecord>(object))
            logs.append(std::move(log));
    }
    return logs;
}

// Null stands for no match as well as for a failed fetch; `error` goes straight to the provider.
WorkoutLogDBManager::LogPtr WorkoutLogDBManager::fetchLog(const std::optional<platform::Predicate> &condition,
                                                          const QList<platform::SortDescriptor> &sorts,
                                                          platform::Error *error)
{
    ObjectPtr object;
    m_dbSerialQueue.sync(
        [&] { object = m_provider->fetchObjectWithEntityName(kWorkoutLogEntity, condition, sorts, error); });
    return std::dynamic_pointer_cast<WorkoutLogRecord>(object);
}

WorkoutLogDBManager::LogList WorkoutLogDBManager::getAllWorkoutLogs(platform::Error *error)
{
    return fetchLogs(std::nullopt, {by(QStringLiteral("workoutIndex"))}, error).value_or(LogList{});
}

WorkoutLogDBManager::LogList WorkoutLogDBManager::getAllCompletedWorkoutLogs(platform::Error *error)
{
    return fetchLogs(completed(), {by(QStringLiteral("workoutIndex"))}, error).value_or(LogList{});
}

// Lists completed logs only, unlike getAllWorkoutLogs().
WorkoutLogDBManager::LogList WorkoutLogDBManager::getAllWorkoutLogsByKey(const QString &key, bool ascending,
                                                                         platform::Error *error)
{
    // The store checks the key against the log's attributes before it builds
    // any query.
    return fetchLogs(completed(), {by(key, ascending)}, error).value_or(LogList{});
}

// The log with the latest end time, whatever its status. A log whose end time is still 0 comes
// behind any with a positive one.
WorkoutLogDBManager::LogPtr WorkoutLogDBManager::getLatWorkoutLog(platform::Error *error)
{
    return fetchLog(std::nullopt, {by(QStringLiteral("workoutEndTime"), false)}, error);
}

// No sort is given, so if several logs shared a guid, the choice between them would be the
// provider's.
WorkoutLogDBManager::LogPtr WorkoutLogDBManager::workoutLogsByWorkoutByUuid(const QString &guid, platform::Error *error)
{
    return fetchLog(platform::Predicate::equal(QStringLiteral("workoutGuid"), guid), {}, error);
}

// The log is created without a save; the caller stores it with saveWorkoutLog(), which also gives
// it its account. Null when the provider returns no log record.
WorkoutLogDBManager::LogPtr WorkoutLogDBManager::newWorkoutLogByIndex(qint32 index)
{
    ObjectPtr object;
    m_dbSerialQueue.sync([&] { object = m_provider->createObjectWithEntityName(kWorkoutLogEntity); });
    auto log = std::dynamic_pointer_cast<WorkoutLogRecord>(object);
    if (!log)
        return nullptr;
    log->setWorkoutIndex(index);
    log->setWorkoutStartTime(platform::Clock::current().now());
    log->setIncreaseExerciseSerialNumber(0);
    return log;
}

WorkoutLogDBManager::LogPtr WorkoutLogDBManager::newAndSaveWorkoutLogByIndex(qint32 index)
{
    // The save takes place inside this call, before the fields below are set, so their values need
    // a later save to be stored.
    auto log = std::dynamic_pointer_cast<WorkoutLogRecord>(createObjectByName(kWorkoutLogEntity));
    if (!log)
        return nullptr;
    log->setWorkoutIndex(index);
    log->setUploaded(false);
    log->setWorkoutStartTime(platform::Clock::current().now());
    log->setIncreaseExerciseSerialNumber(0);
    log->setWorkoutEndTime(0);
    return log;
}

std::optional<platform::Error> WorkoutLogDBManager::removeWorkoutLog(const LogPtr &log)
{
    return deleteObject(log);
}

// Stops at the first failed delete. With three logs and a failure on the second, the first is gone
// and the other two remain; deleteCurrentDBdata() would go on to the third.
std::optional<platform::Error> WorkoutLogDBManager::removeAllWorkoutlogs()
{
    platform::Error error;
    const auto logs = fetchLogs(std::nullopt, {by(QStringLiteral("workoutIndex"))}, &error);
    if (!logs)
        return error; // nothing was deleted
    for (const LogPtr &log : *logs) {
        if (auto failure = removeWorkoutLog(log))
            return failure; // the logs after it stay
    }
    return std::nullopt;
}

std::optional<platform::Error> WorkoutLogDBManager::saveWorkoutLog(const LogPtr &log)
{
    return saveObject(log);
}

// Takes logs of any status; with the ascending sort, those whose end time is still 0 come before
// the finished ones.
WorkoutLogDBManager::LogList WorkoutLogDBManager::workoutLogsByWorkoutIndex(quint32 index, platform::Error *error)
{
    return fetchLogs(ofIndex(index), {by(QStringLiteral("workoutEndTime"))}, error).value_or(LogList{});
}

WorkoutLogDBManager::LogList WorkoutLogDBManager::completeWorkoutLogsByWorkoutIndex(quint32 index,
                                                                                    platform::Error *error)
{
    return fetchLogs(ofIndex(index) && completed(), {by(QStringLiteral("workoutEndTime"))}, error)
        .value_or(LogList{});
}

// Does not ask for completion, so a log still in progress is listed too.
WorkoutLogDBManager::LogList WorkoutLogDBManager::workoutLogsNotUploaded(platform::Error *error)
{
    return fetchLogs(platform::Predicate::equal(QStringLiteral("uploaded"), false), {}, error).value_or(LogList{});
}

WorkoutLogDBManager::LogList WorkoutLogDBManager::completedWorkoutLogsWithSort(const QList<platform::SortDescriptor> &sorts,
                                                                               platform::Error *error)
{
    return fetchLogs(completed(), sorts, error).value_or(LogList{});
}

WorkoutLogDBManager::LogPtr WorkoutLogDBManager::firstCompletedWorkoutLogByKey(
    const QString &key, bool ascending, const std::optional<platform::Predicate> &condition, platform::Error *error)
{
    // The caller's condition is joined with completed(), so it can narrow the choice but not bring
    // in an unfinished log.
    return fetchLog(condition ? completed() && *condition : completed(), {by(key, ascending)}, error);
}

// All results share the value of `key`, so sorting by it sets no order among them that a caller
// could rely on.
WorkoutLogDBManager::LogList WorkoutLogDBManager::completedWorkoutLogsWithValue(const QString &key,
                                                                                const QVariant &value,
                                                                                platform::Error *error)
{
    return fetchLogs(completed() && platform::Predicate::equal(key, value), {by(key)}, error).value_or(LogList{});
}

WorkoutLogDBManager::ObjectPtr WorkoutLogDBManager::createObjectByName(const QString &entityName)
{
    ObjectPtr object;
    m_dbSerialQueue.sync([&] { object = m_provider->createObjectWithEntityNameAndSave(entityName); });
    return object;
}

// Tries every log even after a failure and reports the first error, so one log that cannot be
// deleted does not keep the others in the store.
std::optional<platform::Error> WorkoutLogDBManager::deleteCurrentDBdata()
{
    platform::Error error;
    const auto logs = fetchLogs(std::nullopt, {by(QStringLiteral("workoutIndex"))}, &error);
    if (!logs)
        return error;
    std::optional<platform::Error> firstFailure;
    for (const LogPtr &log : *logs) {
        auto failure = removeWorkoutLog(log);
        if (failure && !firstFailure)
            firstFailure = failure;
    }
    return firstFailure;
}

// Deletes the completed logs of one plan index; unfinished ones stay. Without `account` it takes
// them all. With one it passes over logs of other accounts but still deletes those that belong to
// nobody, as belongsTo() accepts them. A failed delete ends the loop, and logs deleted before it
// stay deleted.
std::optional<platform::Error> WorkoutLogDBManager::deleteWorklogAtIndex(quint32 index,
                                                                         const std::optional<QString> &account)
{
    platform::Error error;
    const auto logs = fetchLogs(ofIndex(index) && completed(), {by(QStringLiteral("workoutEndTime"))}, &error);
    if (!logs)
        return error;
    for (const LogPtr &log : *logs) {
        if (account && !WorkoutLogAccounts::belongsTo(*log, *account))
            continue;
        if (auto failure = deleteObject(log))
            return failure;
    }
    return std::nullopt;
}

// Leaves the log's account entry alone; its key is the permanent object URI, which is not reused,
// so a later log cannot inherit it.
std::optional<platform::Error> WorkoutLogDBManager::deleteObject(const ObjectPtr &object)
{
    std::optional<platform::Error> result;
    m_dbSerialQueue.sync([&] { result = m_provider->deleteObject(object); });
    return result;
}

std::optional<platform::Error> WorkoutLogDBManager::saveObject(const ObjectPtr &object)
{
    std::optional<platform::Error> result;
    m_dbSerialQueue.sync([&] { result = m_provider->saveObject(object); });
    // Runs after a successful save because the account is kept under the permanent object id;
    // logSaved() does nothing for a log that still has a temporary one. Objects of other types are
    // saved without this step.
    if (!result) {
        if (const auto *log = dynamic_cast<const WorkoutLogRecord *>(object.get()))
            WorkoutLogAccounts::logSaved(*log);
    }
    return result;
}

// Has no single object at hand, so unlike saveObject() it records no account.
std::optional<platform::Error> WorkoutLogDBManager::saveContext()
{
    std::optional<platform::Error> result;
    m_dbSerialQueue.sync([&] { result = m_provider->saveContext(); });
    return result;
}

// What the log store costs over the bare SQLite work it cannot avoid.
//
// Each iteration writes 10,000 completed workout logs of 10 intervals each
// and reads them back, twice:
//  - through the store: records created in the provider's context, one
//    save, then (after reopening) a fetch of the completed logs sorted by end
//    time and, for each log, its intervals through the relationship;
//  - through the SQLite C API: the same columns, one transaction of prepared
//    inserts, then the same sorted select and one select of intervals per log.
// Both use WAL with full syncs. The reported time is the store's; the counter
// "ratio" is store time over C API time, measured in the same run.

#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/ExerciseLogRecord.h"
#include "app/services/history/KovaModel.h"
#include "app/services/history/WorkoutLogRecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bench/BenchSupport.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace {

// Both paths loop on these two counts and check the number of logs read back against kLogs, so
// changing either resizes both sides alike. One iteration writes 10,000 logs and 100,000
// intervals.
constexpr int kLogs = 10000;
constexpr int kExercisesPerLog = 10;

using Clock = std::chrono::steady_clock;

// Returns the checksum of what was read back, or -1 on failure; *readStart
// is when the writing (including its close) ended and the reading began.
double runStore(const QString &folder, Clock::time_point *readStart)
{
    {
        // The inner block destroys this provider before *readStart is taken, so its teardown
        // counts as writing and the read below has to begin with a new one.
        CoreDataDBProvider provider(folder);
        if (provider.setupDB())
            return -1;
        for (int i = 0; i < kLogs; ++i) {
            auto log = std::static_pointer_cast<WorkoutLogRecord>(
                provider.createObjectWithEntityNameAndSave(QStringLiteral("WorkoutLogRecord")));
            log->setWorkoutIndex(i % 27);
            log->setWorkoutStatus(2);
            // Logs start an hour apart, which gives each a distinct end time and leaves the later
            // sort no ties. Log 1 starts at 1,600,003,600 and ends at 1,600,005,400.
            log->setWorkoutStartTime(1.6e9 + i * 3600.0);
            log->setWorkoutEndTime(1.6e9 + i * 3600.0 + 1800);
            log->setWorkoutTime(1800);
            // 2.5 has an exact binary form, so this float and the double bound in runSqlite add up
            // to the same sum. A value such as 2.6 would differ between the two and fail the
            // comparison of checksums.
            log->setDistance(2.5f);
            log->setPace(720);
            log->setMessage(QStringLiteral("Completed a workout"));
            log->setVisibility(QStringLiteral("FRIENDS"));
            for (int e = 0; e < kExercisesPerLog; ++e) {
                auto exercise = std::static_pointer_cast<ExerciseLogRecord>(
                    provider.createObjectWithEntityNameAndSave(QStringLiteral("ExerciseLogRecord")));
                exercise->setExerciseIndex(e);
                exercise->setExerciseType(e % 4);
                exercise->setExerciseTime(180);
                exercise->setTotalTime(180);
                // The ten intervals lie end to end and fill the log: the last, e = 9, runs from
                // 1,620 to 1,800 seconds after the start, which is the log's own end.
                exercise->setExerciseStartTime(1.6e9 + i * 3600.0 + e * 180);
                exercise->setExerciseEndTime(1.6e9 + i * 3600.0 + (e + 1) * 180);
                log->addExerciseLogObject(exercise);
            }
        }
        if (provider.saveContext())
            return -1;
    }
    *readStart = Clock::now();
    // This provider lives until the function returns, so its teardown falls in the read half, just
    // as runSqlite closes its second connection before returning.
    CoreDataDBProvider provider(folder);
    if (provider.setupDB())
        return -1;
    platform::Error error;
    const auto logs = provider.fetchObjectsWithEntityName(
        QStringLiteral("WorkoutLogRecord"), platform::Predicate::equal(QStringLiteral("workoutStatus"), 2),
        {platform::SortDescriptor{QStringLiteral("workoutEndTime"), true}}, &error);
    // A fetch that gave no list and one that gave the wrong number of logs both count as failure,
    // so a fast but incomplete read can't pass as a result.
    if (!logs || logs->size() != kLogs)
        return -1;
    // Each log adds 2.5 + 10 × 180 = 1,802.5, so a full read gives 18,025,000. All partial sums
    // are exact in a double, and the order of adding makes no difference.
    double checksum = 0;
    for (const auto &object : *logs) {
        const auto log = std::static_pointer_cast<WorkoutLogRecord>(object);
        checksum += log->distance();
        for (const auto &exercise : log->exerciseLog())
            checksum += exercise->exerciseTime();
    }
    return checksum;
}

// Keeps the order of entity.attributes, on which the positions computed in runSqlite depend. Each
// name is quoted so that it is taken as an identifier even if it is an SQL keyword.
QByteArray columnList(const platform::EntityDescription &entity)
{
    QByteArrayList columns;
    for (const auto &attribute : entity.attributes)
        columns << '"' + attribute.name.toUtf8() + '"';
    return columns.join(", ");
}

// Follows the same contract as runStore: the checksum or -1, with *readStart set once the writing
// connection is closed. The table columns come from the same model, so a change to the entities
// reaches both paths.
double runSqlite(const QString &folder, Clock::time_point *readStart)
{
    const auto model = KovaModel::model();
    const auto &logEntity = model->entity(model->entityIndex(QStringLiteral("WorkoutLogRecord")));
    const auto &exerciseEntity = model->entity(model->entityIndex(QStringLiteral("ExerciseLogRecord")));
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/plain.sqlite"));
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.constData(), &db) != SQLITE_OK)
        return -1;
    // Captures the handle by value, so it stays tied to this first connection. It must not be used
    // after db is closed and reopened for the read.
    auto exec = [db](const QByteArray &sql) { return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK; };
    const QByteArray logColumns = columnList(logEntity);
    const QByteArray exerciseColumns = columnList(exerciseEntity);
    bool ok = exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=FULL")
        && exec("CREATE TABLE log (pk INTEGER PRIMARY KEY, " + logColumns + ")")
        && exec("CREATE TABLE exercise (pk INTEGER PRIMARY KEY, " + exerciseColumns + ", log INTEGER)")
        && exec("CREATE INDEX exercise_log ON exercise (log)") && exec("BEGIN");
    if (!ok)
        return -1;

    auto placeholders = [](qsizetype count) { return QByteArrayList(count, "?").join(", "); };
    sqlite3_stmt *insertLog = nullptr;
    sqlite3_stmt *insertExercise = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO log (" + logColumns + ") VALUES (" + placeholders(logEntity.attributes.size()) + ")",
                       -1, &insertLog, nullptr);
    // One placeholder more than there are attributes, for the trailing log column that links an
    // interval to its log.
    sqlite3_prepare_v2(db, "INSERT INTO exercise (" + exerciseColumns + ", log) VALUES ("
                               + placeholders(exerciseEntity.attributes.size() + 1) + ")", -1, &insertExercise, nullptr);
    // Attribute indexes count from 0 and bind parameters from 1, hence the + 1. The same numbers
    // serve as result columns in the selects below, where pk takes column 0: attribute 0 is
    // parameter 1 when inserting and column 1 when reading.
    const int logIndex = logEntity.attributeIndex(QStringLiteral("workoutIndex")) + 1;
    const int logStatus = logEntity.attributeIndex(QStringLiteral("workoutStatus")) + 1;
    const int logStart = logEntity.attributeIndex(QStringLiteral("workoutStartTime")) + 1;
    const int logEnd = logEntity.attributeIndex(QStringLiteral("workoutEndTime")) + 1;
    const int logTime = logEntity.attributeIndex(QStringLiteral("workoutTime")) + 1;
    const int logDistance = logEntity.attributeIndex(QStringLiteral("distance")) + 1;
    const int logPace = logEntity.attributeIndex(QStringLiteral("pace")) + 1;
    const int logMessage = logEntity.attributeIndex(QStringLiteral("message")) + 1;
    const int logVisibility = logEntity.attributeIndex(QStringLiteral("visibility")) + 1;
    const int exIndex = exerciseEntity.attributeIndex(QStringLiteral("exerciseIndex")) + 1;
    const int exType = exerciseEntity.attributeIndex(QStringLiteral("exerciseType")) + 1;
    const int exTime = exerciseEntity.attributeIndex(QStringLiteral("exerciseTime")) + 1;
    const int exTotal = exerciseEntity.attributeIndex(QStringLiteral("totalTime")) + 1;
    const int exStart = exerciseEntity.attributeIndex(QStringLiteral("exerciseStartTime")) + 1;
    const int exEnd = exerciseEntity.attributeIndex(QStringLiteral("exerciseEndTime")) + 1;
    const int exLog = int(exerciseEntity.attributes.size()) + 1;
    // These two outlive the insert loop. They are bound as SQLITE_STATIC, which makes SQLite keep
    // the pointer instead of a copy, so the bytes must stay put until the statement is done with
    // them.
    const QByteArray message = "Completed a workout";
    const QByteArray visibility = "FRIENDS";
    for (int i = 0; i < kLogs && ok; ++i) {
        // A stepped statement must be reset before it can be bound again. On the first pass this
        // does nothing.
        sqlite3_reset(insertLog);
        // Every column written, as the store writes every attribute.
        for (int c = 1; c <= logEntity.attributes.size(); ++c)
            sqlite3_bind_int(insertLog, c, 0);
        // Has to follow the loop that fills in zeros, as do the binds below, because the last bind
        // to a parameter wins.
        sqlite3_bind_null(insertLog, logEntity.attributeIndex(QStringLiteral("workoutGuid")) + 1);
        sqlite3_bind_int(insertLog, logIndex, i % 27);
        sqlite3_bind_int(insertLog, logStatus, 2);
        sqlite3_bind_double(insertLog, logStart, 1.6e9 + i * 3600.0);
        sqlite3_bind_double(insertLog, logEnd, 1.6e9 + i * 3600.0 + 1800);
        sqlite3_bind_int(insertLog, logTime, 1800);
        sqlite3_bind_double(insertLog, logDistance, 2.5);
        sqlite3_bind_double(insertLog, logPace, 720);
        sqlite3_bind_text(insertLog, logMessage, message.constData(), int(message.size()), SQLITE_STATIC);
        sqlite3_bind_text(insertLog, logVisibility, visibility.constData(), int(visibility.size()), SQLITE_STATIC);
        ok = sqlite3_step(insertLog) == SQLITE_DONE;
        // Read before the intervals go in, since each of those inserts changes the connection's
        // last row id.
        const sqlite3_int64 logRow = sqlite3_last_insert_rowid(db);
        for (int e = 0; e < kExercisesPerLog && ok; ++e) {
            sqlite3_reset(insertExercise);
            for (int c = 1; c <= exerciseEntity.attributes.size(); ++c)
                sqlite3_bind_int(insertExercise, c, 0);
            sqlite3_bind_int(insertExercise, exIndex, e);
            sqlite3_bind_int(insertExercise, exType, e % 4);
            sqlite3_bind_int(insertExercise, exTime, 180);
            sqlite3_bind_int(insertExercise, exTotal, 180);
            sqlite3_bind_double(insertExercise, exStart, 1.6e9 + i * 3600.0 + e * 180);
            sqlite3_bind_double(insertExercise, exEnd, 1.6e9 + i * 3600.0 + (e + 1) * 180);
            sqlite3_bind_int64(insertExercise, exLog, logRow);
            ok = sqlite3_step(insertExercise) == SQLITE_DONE;
        }
    }
    // Both statements are finalized even after a failed insert, because sqlite3_close refuses to
    // close a connection that still has open statements.
    sqlite3_finalize(insertLog);
    sqlite3_finalize(insertExercise);
    // After a failed step the commit is skipped, and closing the connection rolls the open
    // transaction back.
    ok = ok && exec("COMMIT");
    sqlite3_close(db);
    if (!ok)
        return -1;

    // Read back on a new connection, as the store does after reopening.
    *readStart = Clock::now();
    if (sqlite3_open(path.constData(), &db) != SQLITE_OK)
        return -1;
    sqlite3_stmt *logs = nullptr;
    sqlite3_stmt *exercises = nullptr;
    sqlite3_prepare_v2(db, "SELECT pk, " + logColumns + " FROM log WHERE workoutStatus = ? ORDER BY workoutEndTime", -1,
                       &logs, nullptr);
    sqlite3_prepare_v2(db, "SELECT pk, " + exerciseColumns + " FROM exercise WHERE log = ?", -1, &exercises, nullptr);
    sqlite3_bind_int(logs, 1, 2);
    double checksum = 0;
    int count = 0;
    while (sqlite3_step(logs) == SQLITE_ROW) {
        ++count;
        checksum += sqlite3_column_double(logs, logDistance);
        // The statement is reused for each log and needs a reset before the next log's pk can be
        // bound to it.
        sqlite3_reset(exercises);
        sqlite3_bind_int64(exercises, 1, sqlite3_column_int64(logs, 0));
        while (sqlite3_step(exercises) == SQLITE_ROW)
            checksum += sqlite3_column_int(exercises, exTime);
    }
    sqlite3_finalize(logs);
    sqlite3_finalize(exercises);
    sqlite3_close(db);
    // Real sums are positive here, so -1 can't be mistaken for one.
    return count == kLogs ? checksum : -1;
}

void BM_LogStoreVersusSqlite(benchmark::State &state)
{
    Clock::duration storeTotal{}, storeRead{};
    Clock::duration sqliteTotal{}, sqliteRead{};
    for (auto _ : state) {
        // New folders in each iteration make both paths start without a database. They are deleted
        // when the iteration's scope ends, after the clocks have been read.
        QTemporaryDir storeFolder(QDir::tempPath() + QStringLiteral("/kova-bench-store-XXXXXX"));
        QTemporaryDir plainFolder(QDir::tempPath() + QStringLiteral("/kova-bench-plain-XXXXXX"));
        Clock::time_point storeReadStart, plainReadStart;
        const auto start = Clock::now();
        const double storeSum = runStore(storeFolder.path(), &storeReadStart);
        const auto middle = Clock::now();
        const double plainSum = runSqlite(plainFolder.path(), &plainReadStart);
        const auto end = Clock::now();
        // Exact comparison of doubles is sound here because both sums are free of rounding. The
        // read start times are used only past this check, as a path that fails early leaves its
        // own unset.
        if (storeSum < 0 || plainSum < 0 || storeSum != plainSum) {
            state.SkipWithError("the two paths did not store and read the same data");
            return;
        }
        storeTotal += middle - start;
        storeRead += middle - storeReadStart;
        sqliteTotal += end - middle;
        sqliteRead += end - plainReadStart;
        // Hands over the store's pass alone, leaving out the C API pass and the making and removal
        // of the folders.
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    // Averages a total over the iterations run, in milliseconds.
    auto ms = [&state](Clock::duration total) {
        return std::chrono::duration<double, std::milli>(total).count() / double(state.iterations());
    };
    const double storeMs = ms(storeTotal);
    const double sqliteMs = ms(sqliteTotal);
    state.counters["store_ms"] = storeMs;
    state.counters["sqlite_ms"] = sqliteMs;
    // The two halves apart, to tell where a change in the ratio comes from.
    state.counters["store_read_ms"] = ms(storeRead);
    state.counters["sqlite_read_ms"] = ms(sqliteRead);
    state.counters["ratio"] = sqliteMs > 0 ? storeMs / sqliteMs : 0;
    // Counts logs and intervals alike: 10,000 × (1 + 10) = 110,000 items an iteration.
    state.SetItemsProcessed(state.iterations() * kLogs * (1 + kExercisesPerLog));
}

// UseManualTime makes the library report the value given to SetIterationTime instead of timing the
// whole loop body.
BENCHMARK(BM_LogStoreVersusSqlite)->Iterations(kova::bench::iterations(3))->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return kova::bench::runInTemporaryHome(argc, argv);
}

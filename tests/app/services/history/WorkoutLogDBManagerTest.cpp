/*
 * Runs WorkoutLogDBManager against a store that is saved and reopened, covering queries and their
 * order, new logs, single and bulk removal, and what is reported when a delete fails or the store
 * is not open. The query cases are table driven: SetUp() writes the same seed logs, reopens the
 * store, and the test compares the tags of the answer with the expected ones. The other tests add
 * logs through the fixture and save with saveContext() before they reopen. Calls that can fail
 * hand back an optional error, so a false result means success.
 */
#include "app/services/history/ExerciseLogRecord.h"
#include "app/services/history/GpsRouteDataRecord.h"
#include "app/services/history/PauseEventRecord.h"
#include "platform/store/StoreErrors.h"
#include "tests/app/services/history/LogStoreFixture.h"

#include <gmock/gmock.h>

#include <ostream>

#include <functional>

namespace {

using kova::test::LogStoreFixture;
using kova::test::LogStoreTest;
using platform::SortDescriptor;
using LogList = WorkoutLogDBManager::LogList;

// The logs every query case runs against; the tag is kept in the message.
struct SeedLog
{
    const char *tag;
    int index;
    // Status 2 is what the completed queries let through; rows with 0 or 1 appear just in the
    // queries that take any status.
    int status;
    // Stays 0 for the rows that have not ended, which puts them first when sorting by ascending
    // end time.
    double endTime;
    bool uploaded;
    // Null means the guid is not set on the record at all, rather than set to an empty string.
    const char *guid;
    float distance;
};

// The rows with status 2 differ in both end time and distance, so a sort on either has one right
// answer. A, B and C share plan index 1, with end times 300, 100 and 0 running against the order
// of insertion, so an oldest-first query can't pass by returning rows as they were added.
const SeedLog kSeed[] = {
    {"A", 1, 2, 300, true, "g-a", 2.0f},
    {"B", 1, 2, 100, false, "g-b", 3.0f},
    {"C", 1, 1, 0, false, nullptr, 0.5f},
    {"D", 0, 2, 200, true, "g-d", 1.0f},
    {"E", 5, 0, 0, false, nullptr, 0.0f},
    {"F", 27, 2, 400, false, nullptr, 5.0f},
};

struct QueryCase
{
    const char *name;
    // Takes the manager as an argument because the cases are built before any fixture, and so
    // before any store, exists.
    std::function<LogList(WorkoutLogDBManager &)> query;
    QStringList expected; // in the order answered
    bool anyOrder = false;  // the query promises no order
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// QueryCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const QueryCase &c, std::ostream *os)
{
    *os << c.name;
}

// TestWithParam supplies the GoogleTest base class, so the fixture's store is opened and closed by
// hand in SetUp() and TearDown().
class LogQueries : public ::testing::TestWithParam<QueryCase>, public LogStoreFixture
{
protected:
    void SetUp() override
    {
        openStore();
        for (const SeedLog &seed : kSeed) {
            auto log = addLog(seed.index, seed.status, QString::fromLatin1(seed.tag));
            // A fatal failure in SetUp() makes GoogleTest skip the test body, so no query is
            // judged against a half-seeded store.
            ASSERT_TRUE(log);
            log->setWorkoutEndTime(seed.endTime);
            log->setUploaded(seed.uploaded);
            log->setDistance(seed.distance);
            if (seed.guid)
                log->setWorkoutGuid(QString::fromLatin1(seed.guid));
        }
        ASSERT_FALSE(m_manager->saveContext());
        reopen(); // answers come from the file
    }
    // GoogleTest calls this even when SetUp() failed part way, so closeStore() can follow a
    // seeding that was cut short.
    void TearDown() override { closeStore(); }
};

TEST_P(LogQueries, AnswerTheirLogsInOrder)
{
    const QStringList answered = tags(GetParam().query(*m_manager));
    if (GetParam().anyOrder)
        EXPECT_THAT(answered, ::testing::UnorderedElementsAreArray(GetParam().expected));
    else
        EXPECT_EQ(answered, GetParam().expected);
}

// Lets queries that answer a single log share the table with those that answer a list. A null log
// becomes an empty list, so "not found" is written as {} in the cases.
LogList one(const WorkoutLogDBManager::LogPtr &log)
{
    return log ? LogList{log} : LogList{};
}

// The expected tags follow from kSeed. Distance descending over the completed logs gives F 5, B 3,
// A 2, D 1, while C and E drop out for their status. For plan index 1 with any status, end times
// 0, 100 and 300 give C, B, A; asking for completed runs removes C. The lambda at the end names
// the cases, and GoogleTest requires those names to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Manager, LogQueries,
    ::testing::Values(
        QueryCase{"AllLogsByPlanIndex", [](auto &m) { return m.getAllWorkoutLogs(); }, {"D", "A", "B", "C", "E", "F"}},
        QueryCase{"CompletedByPlanIndex", [](auto &m) { return m.getAllCompletedWorkoutLogs(); }, {"D", "A", "B", "F"}},
        QueryCase{"CompletedByDistanceDescending",
                  [](auto &m) { return m.getAllWorkoutLogsByKey(QStringLiteral("distance"), false); },
                  {"F", "B", "A", "D"}},
        QueryCase{"CompletedByEndTimeAscending",
                  [](auto &m) { return m.getAllWorkoutLogsByKey(QStringLiteral("workoutEndTime"), true); },
                  {"B", "D", "A", "F"}},
        QueryCase{"SortKeyThatIsNoAttributeGivesNothing",
                  [](auto &m) { return m.getAllWorkoutLogsByKey(QStringLiteral("noSuchKey"), true); }, {}},
        QueryCase{"SortKeyThatIsARelationshipGivesNothing",
                  [](auto &m) { return m.getAllWorkoutLogsByKey(QStringLiteral("exerciseLog"), true); }, {}},
        QueryCase{"SortKeyCarryingSqlGivesNothing",
                  [](auto &m) {
                      // The key begins with a real attribute name, yet the string as a whole names
                      // none, so the answer has to be as empty as for any other unknown key.
                      return m.getAllWorkoutLogsByKey(QStringLiteral("distance; DROP TABLE WorkoutLogRecord; --"), true);
                  },
                  {}},
        QueryCase{"LatestEndedLogOfAnyStatus", [](auto &m) { return one(m.getLatWorkoutLog()); }, {"F"}},
        QueryCase{"LogOfAGuid", [](auto &m) { return one(m.workoutLogsByWorkoutByUuid(QStringLiteral("g-b"))); },
                  {"B"}},
        QueryCase{"GuidIsAValueNotQueryText",
                  [](auto &m) { return one(m.workoutLogsByWorkoutByUuid(QStringLiteral("x' OR '1'='1"))); }, {}},
        QueryCase{"PlanDayOfAnyStatusOldestEndFirst", [](auto &m) { return m.workoutLogsByWorkoutIndex(1); },
                  {"C", "B", "A"}},
        QueryCase{"CompletedRunsOfAPlanDayOldestFirst",
                  [](auto &m) { return m.completeWorkoutLogsByWorkoutIndex(1); }, {"B", "A"}},
        QueryCase{"PlanDayWithoutCompletedRuns", [](auto &m) { return m.completeWorkoutLogsByWorkoutIndex(5); }, {}},
        QueryCase{"NotUploadedOfAnyStatus", [](auto &m) { return m.workoutLogsNotUploaded(); },
                  {"B", "C", "E", "F"}, true},
        QueryCase{"CompletedInTheGivenOrder",
                  [](auto &m) {
                      // False asks for descending order, so end times 400, 300, 200 and 100 give
                      // F, A, D, B.
                      return m.completedWorkoutLogsWithSort({SortDescriptor{QStringLiteral("workoutEndTime"), false}});
                  },
                  {"F", "A", "D", "B"}}),
    [](const ::testing::TestParamInfo<QueryCase> &info) { return std::string(info.param.name); });

TEST_F(LogStoreTest, ARefusedSortKeySaysWhyAndLeavesTheStoreAlone)
{
    ASSERT_TRUE(addLog(0, 2));
    ASSERT_FALSE(m_manager->saveContext());
    platform::Error error;
    // One completed log is stored, so an empty list here comes from the refused key and not from
    // an empty store. The count of 1 at the end shows that the log is still there.
    EXPECT_TRUE(m_manager->getAllWorkoutLogsByKey(QStringLiteral("pace DESC, (SELECT 1)"), true, &error).isEmpty());
    EXPECT_EQ(error.domain, platform::StoreErrors::kDomain);
    EXPECT_EQ(error.code, platform::StoreErrors::UnknownAttribute);
    EXPECT_EQ(m_manager->getAllCompletedWorkoutLogs().size(), 1);
}

TEST_F(LogStoreTest, ANewLogStartsNowAtStatusZeroAndWaitsForTheNextSave)
{
    // The half second shows that fractions survive the save. The value is exactly representable as
    // a double, so comparing with EXPECT_EQ is sound.
    m_clock.clock.setNow(1'750'000'000.5);
    auto log = m_manager->newAndSaveWorkoutLogByIndex(4);
    ASSERT_TRUE(log);
    EXPECT_EQ(log->workoutIndex(), 4);
    EXPECT_EQ(log->workoutStatus(), 0);
    EXPECT_FALSE(log->uploaded());
    EXPECT_EQ(log->workoutEndTime(), 0.0);
    EXPECT_EQ(log->workoutStartTime(), 1'750'000'000.5);
    EXPECT_EQ(log->increaseExerciseSerialNumber(), 0);
    // Nothing has been saved explicitly yet, so this query has to find a log that is still pending
    // in the context.
    EXPECT_EQ(tags(m_manager->workoutLogsByWorkoutIndex(4)).size(), 1) << "inserted into the context";
    EXPECT_TRUE(m_manager->getAllCompletedWorkoutLogs().isEmpty());

    // Saving any other record writes it too.
    ASSERT_FALSE(m_manager->saveObject(m_manager->createObjectByName(QStringLiteral("BadgeRecord"))));
    // Drops the test's own reference, so the start time checked below is read from a record
    // fetched after the reopening.
    log.reset();
    reopen();
    const LogList stored = m_manager->getAllWorkoutLogs();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first()->workoutStartTime(), 1'750'000'000.5);

    // The detached variant is in no context until saved.
    auto detached = m_manager->newWorkoutLogByIndex(7);
    ASSERT_TRUE(detached);
    EXPECT_FALSE(detached->managedObjectContext());
    EXPECT_EQ(detached->workoutStartTime(), m_clock.clock.now());
    // Still the one log from before: a detached log stays out of query results until
    // saveWorkoutLog() brings it in, after which plan index 7 has its entry.
    EXPECT_EQ(m_manager->getAllWorkoutLogs().size(), 1);
    ASSERT_FALSE(m_manager->saveWorkoutLog(detached));
    EXPECT_EQ(m_manager->workoutLogsByWorkoutIndex(7).size(), 1);
}

// Both logs get an interval, but only the removed one has a pause and a route. The interval count
// must therefore fall from 2 to 1, which shows the other log's child is spared, while the pause
// and route counts fall from 1 to 0.
TEST_F(LogStoreTest, RemovingALogTakesItsIntervalsPausesAndRoute)
{
    auto kept = addLog(1, 2, QStringLiteral("kept"));
    auto log = addLog(0, 2, QStringLiteral("gone"));
    ASSERT_TRUE(log->createAndAddExercise());
    ASSERT_TRUE(log->createAndAddPauseEventWithIsPause(true, 1));
    ASSERT_FALSE(log->saveRouteFromGpsEntity(R"({"gpsName":"r","gpsData":[]})"));
    ASSERT_TRUE(kept->createAndAddExercise());
    ASSERT_FALSE(m_manager->saveContext());

    // No explicit saveContext() comes between this call and reopen(), so the removal itself is
    // expected to last.
    EXPECT_FALSE(m_manager->removeWorkoutLog(log));
    log.reset();
    kept.reset();
    reopen();
    EXPECT_EQ(tags(m_manager->getAllWorkoutLogs()), QStringList{QStringLiteral("kept")});
    EXPECT_EQ(countOf(QStringLiteral("ExerciseLogRecord")), 1);
    EXPECT_EQ(countOf(QStringLiteral("PauseEventRecord")), 0);
    EXPECT_EQ(countOf(QStringLiteral("GpsRouteDataRecord")), 0);
}

TEST_F(LogStoreTest, BulkDeletesEmptyTheStoreOrOnePlanDay)
{
    EXPECT_FALSE(m_manager->removeAllWorkoutlogs()) << "an empty store is no failure";
    EXPECT_FALSE(m_manager->deleteCurrentDBdata());

    for (int index : {0, 1, 1, 2})
        addLog(index, 2);
    // Shares plan index 1 with two completed runs. Of the five logs stored, deleting day 1 takes
    // those two and leaves three, this one among them.
    addLog(1, 1, QStringLiteral("unfinished"));
    ASSERT_FALSE(m_manager->saveContext());
    EXPECT_FALSE(m_manager->deleteWorklogAtIndex(1, QString()));
    reopen();
    EXPECT_EQ(m_manager->getAllWorkoutLogs().size(), 3) << "only the completed runs of day 1 go";
    EXPECT_EQ(tags(m_manager->workoutLogsByWorkoutIndex(1)), QStringList{QStringLiteral("unfinished")});

    EXPECT_FALSE(m_manager->removeAllWorkoutlogs());
    reopen();
    EXPECT_TRUE(m_manager->getAllWorkoutLogs().isEmpty());

    // Status 0 this time, so the reset is shown to clear logs that were never completed.
    for (int index : {0, 1})
        addLog(index, 0);
    ASSERT_FALSE(m_manager->saveContext());
    EXPECT_FALSE(m_manager->deleteCurrentDBdata());
    reopen();
    EXPECT_TRUE(m_manager->getAllWorkoutLogs().isEmpty());
}

// Passes every call to the real provider but refuses to delete logs of one
// plan index.
class RefusingDeletes : public DbProvider
{
public:
    // Shares ownership of the real provider, so the test can wrap the one the fixture already
    // opened without opening the store again.
    RefusingDeletes(std::shared_ptr<DbProvider> inner, int refusedIndex)
        : m_inner(std::move(inner)), m_refusedIndex(refusedIndex)
    {
    }
    std::optional<platform::Error> setupDB() override { return m_inner->setupDB(); }
    ObjectPtr createObjectWithEntityName(const QString &name) override { return m_inner->createObjectWithEntityName(name); }
    ObjectPtr createObjectWithEntityNameAndSave(const QString &name) override
    {
        return m_inner->createObjectWithEntityNameAndSave(name);
    }
    std::optional<QList<ObjectPtr>> fetchObjectsWithEntityName(const QString &name,
                                                              const std::optional<platform::Predicate> &condition,
                                                              const QList<platform::SortDescriptor> &sorts,
                                                              platform::Error *error) override
    {
        return m_inner->fetchObjectsWithEntityName(name, condition, sorts, error);
    }
    ObjectPtr fetchObjectWithEntityName(const QString &name, const std::optional<platform::Predicate> &condition,
                                        const QList<platform::SortDescriptor> &sorts, platform::Error *error) override
    {
        return m_inner->fetchObjectWithEntityName(name, condition, sorts, error);
    }
    std::optional<platform::Error> deleteObject(const ObjectPtr &object) override
    {
        // Counted before the refusal is decided, so refused attempts are included.
        ++deletesTried;
        // The null check comes first so that a null object is passed on to the real provider
        // instead of being read here.
        if (object && object->integerValue(QStringLiteral("workoutIndex")) == m_refusedIndex)
            return platform::Error::make(QStringLiteral("test"), 1, QStringLiteral("refused"));
        return m_inner->deleteObject(object);
    }
    std::optional<platform::Error> saveObject(const ObjectPtr &object) override { return m_inner->saveObject(object); }
    std::optional<platform::Error> saveContext() override { return m_inner->saveContext(); }

    int deletesTried = 0;

private:
    std::shared_ptr<DbProvider> m_inner;
    int m_refusedIndex;
};

// With plan indexes 0, 1 and 2 and index 1 refused, removeAllWorkoutlogs() deletes 0, fails on 1
// and gives up: two deletes tried, two logs left. deleteCurrentDBdata() then meets 1, 2 and 3,
// carries on past the refusal and leaves just 1, but still returns an error.
TEST_F(LogStoreTest, AFailedDeleteStopsTheRemovalButNotTheReset)
{
    for (int index : {0, 1, 2})
        addLog(index, 2);
    ASSERT_FALSE(m_manager->saveContext());
    auto refusing = std::make_shared<RefusingDeletes>(m_provider, 1);
    // From here on m_manager works through the refusing wrapper, while the data stays in the store
    // that was filled above.
    installManager(refusing);

    const auto stopped = m_manager->removeAllWorkoutlogs();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->description, QStringLiteral("refused"));
    EXPECT_EQ(refusing->deletesTried, 2);
    EXPECT_EQ(m_manager->getAllWorkoutLogs().size(), 2) << "the log after the failure stays";

    addLog(3, 2);
    ASSERT_FALSE(m_manager->saveContext());
    const auto reset = m_manager->deleteCurrentDBdata();
    ASSERT_TRUE(reset) << "a reset that left a log behind does not report success";
    EXPECT_EQ(tags(m_manager->getAllWorkoutLogs()).size(), 1);
    EXPECT_EQ(m_manager->getAllWorkoutLogs().first()->workoutIndex(), 1);
}

// A plain TEST without the fixture, because the provider must stay unopened. It therefore brings
// its own manual clock and installs the shared manager itself.
TEST(LogStoreNotOpen, NothingIsReportedDoneThatWasNot)
{
    platform::ScopedManualClock clock;
    auto provider = std::make_shared<CoreDataDBProvider>(QStringLiteral("/nonexistent/\x01/none"));
    // setupDB() never ran: the store is not open.
    auto manager = WorkoutLogDBManager::initWithProvider(provider);
    ASSERT_TRUE(manager);
    EXPECT_FALSE(WorkoutLogDBManager::initWithProvider(nullptr));
    WorkoutLogDBManager::setSharedManager(manager);

    EXPECT_FALSE(manager->newAndSaveWorkoutLogByIndex(0));
    platform::Error error;
    EXPECT_TRUE(manager->getAllWorkoutLogs(&error).isEmpty());
    EXPECT_EQ(error.code, platform::StoreErrors::StoreNotOpen);
    // The expectation is the reverse of the one for an empty store: here a returned error is the
    // right answer, since nothing could be deleted.
    EXPECT_TRUE(manager->removeAllWorkoutlogs());
    EXPECT_TRUE(manager->deleteCurrentDBdata());
    EXPECT_TRUE(manager->deleteWorklogAtIndex(0, QString()));
    EXPECT_TRUE(manager->saveContext());

    // Made directly, with no context and no manager passed in, to show how a record's own methods
    // report a store that is not open.
    auto log = std::make_shared<WorkoutLogRecord>();
    EXPECT_TRUE(log->saveRouteFromGpsEntity(R"({"gpsData":[]})"));
    // A route that could not be saved must not stay attached to the log.
    EXPECT_FALSE(log->routeData());
    platform::Error pauseError;
    EXPECT_FALSE(log->createAndAddPauseEventWithIsPause(true, 1, &pauseError));
    EXPECT_EQ(pauseError.code, platform::StoreErrors::StoreNotOpen);
    EXPECT_FALSE(log->createAndAddExercise());
    // The first serial number is still 0, so the failed createAndAddExercise() above did not use
    // one up.
    EXPECT_EQ(log->increaseExerciseSerialNumber(), 0);
    // The shared manager would otherwise outlive this test and be seen by later ones in the same
    // process.
    WorkoutLogDBManager::setSharedManager(nullptr);
}

} // namespace

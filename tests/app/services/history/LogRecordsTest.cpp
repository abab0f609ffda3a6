/*
 * Checks the data model of the log layer and the records built on it, using a store in a temporary
 * directory. One test compares the model with a written-out list of entities and attributes.
 * Others write records, reopen the store and read them back, covering unset values, attribute
 * kinds, links between records and what a deleted log takes with it. The migration test writes a
 * store with today's model and opens it with one a version newer. The fixture's reopen() carries
 * most of this: it drops the provider and builds a new one on the same directory, so only saved
 * data comes back.
 */
#include "app/services/history/BadgeRecord.h"
#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/ExerciseLogRecord.h"
#include "app/services/history/GpsRouteDataRecord.h"
#include "app/services/history/KovaModel.h"
#include "app/services/history/PauseEventRecord.h"
#include "app/services/history/WorkoutLogRecord.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>

namespace {

QStringList attributeNames(const platform::EntityDescription &entity)
{
    QStringList names;
    for (const auto &attribute : entity.attributes)
        names << attribute.name;
    return names;
}

TEST(KovaModel, EntitiesCarryTheirAttributesInDeclarationOrder)
{
    const auto model = KovaModel::model();
    ASSERT_TRUE(model->isFinalized());
    EXPECT_EQ(model->version(), KovaModel::kVersion);
    // Written out by hand in declaration order, so adding, renaming or moving an attribute fails
    // here until the list is changed too. The migration test below shows the step that goes with
    // an added field.
    const QList<std::pair<QString, QString>> expected{
        {QStringLiteral("WorkoutLogRecord"),
         QStringLiteral("commentTotal distance highFiveTotal isCompleted jogDistance jogPace jogTime message "
                        "skippedInterval totalTime uploaded walkDistance walkPace walkTime calories workoutGuid "
                        "workoutId workoutIndex workoutStartTime workoutEndTime workoutTime workoutStatus feeling pace "
                        "visibility shortWorkout increaseExerciseSerialNumber forceQuitExerciseIndex "
                        "forceQuitExerciseTime")},
        {QStringLiteral("ExerciseLogRecord"),
         QStringLiteral("distance exercisePace exerciseTime exerciseType totalTime workoutId exerciseStartTime "
                        "exerciseEndTime exerciseIndex shortExercise")},
        {QStringLiteral("PauseEventRecord"), QStringLiteral("eventTime eventType isPause")},
        {QStringLiteral("GpsRouteDataRecord"), QStringLiteral("gpsRouteData workoutId")},
        {QStringLiteral("BadgeRecord"),
         QStringLiteral("annualCount badgeId earnDate group isSynced type weekOfYear year userId")},
    };
    // The count catches an entity too many and the lookup by name catches a missing one. The order
    // of the entities themselves is not checked.
    ASSERT_EQ(model->entityCount(), expected.size());
    for (const auto &[entity, names] : expected) {
        const int index = model->entityIndex(entity);
        ASSERT_GE(index, 0) << entity.toStdString();
        EXPECT_EQ(attributeNames(model->entity(index)).join(QLatin1Char(' ')), names) << entity.toStdString();
    }
}

class LogRecords : public ::testing::Test
{
protected:
    void SetUp() override { reopen(); }
    void reopen()
    {
        // The old provider has to go first. Assigning the new one directly would construct it
        // while the old one still existed, and two providers would hold the same store.
        m_provider.reset();
        m_provider = std::make_shared<CoreDataDBProvider>(m_dir.path());
        // A failed ASSERT leaves only this function. Called from SetUp(), it also keeps the test
        // body from running; a test that calls reopen() itself carries on.
        ASSERT_FALSE(m_provider->setupDB());
    }
    template <class Record>
    std::shared_ptr<Record> create()
    {
        // The entity name comes from the record class's own fetch request, so the template works
        // for record types that offer fetchRequest().
        const QString entity = Record::fetchRequest().entityName;
        return std::dynamic_pointer_cast<Record>(m_provider->createObjectWithEntityNameAndSave(entity));
    }
    template <class Record>
    QList<std::shared_ptr<Record>> all()
    {
        platform::Error error;
        QList<std::shared_ptr<Record>> records;
        const auto objects = m_provider->context()->executeFetchRequest(Record::fetchRequest(), &error);
        // A failed fetch gives an empty list, the same as a store without such records.
        for (const auto &object : objects.value_or(QList<DbProvider::ObjectPtr>{}))
            records << std::dynamic_pointer_cast<Record>(object);
        return records;
    }

    // Declared before the provider because members are destroyed in reverse order: the provider
    // lets go of the store before the directory is removed.
    QTemporaryDir m_dir;
    std::shared_ptr<CoreDataDBProvider> m_provider;
};

TEST_F(LogRecords, ANewLogReadsZeroNoAndNothing)
{
    auto log = create<WorkoutLogRecord>();
    ASSERT_TRUE(log);
    ASSERT_FALSE(m_provider->saveContext());
    reopen();
    const auto stored = all<WorkoutLogRecord>().value(0);
    ASSERT_TRUE(stored);
    // Goes through the entity's own attribute list, so an added attribute is covered without a
    // change here. Numeric ones must read as 0 and the others as null.
    for (const auto &attribute : stored->entity().attributes) {
        const QVariant value = stored->value(attribute.name);
        if (platform::isNumeric(attribute.type))
            EXPECT_EQ(value.toDouble(), 0.0) << attribute.name.toStdString();
        else
            EXPECT_TRUE(value.isNull()) << attribute.name.toStdString();
    }
    EXPECT_TRUE(stored->exerciseLog().isEmpty());
    EXPECT_TRUE(stored->pauseEvent().isEmpty());
    EXPECT_FALSE(stored->routeData());
}

TEST_F(LogRecords, AttributesOfEveryKindComeBackAsStored)
{
    auto log = create<WorkoutLogRecord>();
    log->setDistance(3.1f);
    // The dash lies outside ASCII, so the text also checks that the encoding survives the store.
    log->setMessage(QStringLiteral("Ran 3.10 miles \u2013 great"));
    log->setUploaded(true);
    // An eighth of a second is exact in binary, which allows the plain comparison after reading
    // back.
    log->setWorkoutStartTime(1700000000.125);
    log->setWorkoutStatus(2);
    log->setForceQuitExerciseIndex(7);
    log->setCalories(-1);
    auto badge = create<BadgeRecord>();
    // Larger than 32 bits can hold (4294967295 at most), so the value only survives if it is kept
    // as 64 bits throughout.
    badge->setAnnualCount(Q_INT64_C(5000000000));
    badge->setUserId(QStringLiteral("u-1"));
    badge->setWeekOfYear(52);
    ASSERT_FALSE(m_provider->saveContext());
    log.reset();
    badge.reset();
    reopen();

    const auto stored = all<WorkoutLogRecord>().value(0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->distance(), 3.1f);
    EXPECT_EQ(stored->message(), QStringLiteral("Ran 3.10 miles \u2013 great"));
    EXPECT_TRUE(stored->uploaded());
    EXPECT_EQ(stored->workoutStartTime(), 1700000000.125);
    EXPECT_EQ(stored->workoutStatus(), 2);
    EXPECT_EQ(stored->forceQuitExerciseIndex(), 7);
    EXPECT_EQ(stored->calories(), -1.0f);
    // The guid was not set and must come back as null, as a string that was never given.
    EXPECT_TRUE(stored->workoutGuid().isNull());
    const auto storedBadge = all<BadgeRecord>().value(0);
    ASSERT_TRUE(storedBadge);
    EXPECT_EQ(storedBadge->annualCount(), Q_INT64_C(5000000000));
    EXPECT_EQ(storedBadge->userId(), QStringLiteral("u-1"));
    EXPECT_EQ(storedBadge->weekOfYear(), 52);
}

TEST_F(LogRecords, ALogKeepsItsIntervalsPausesAndRouteAndTakesThemWhenDeleted)
{
    auto log = create<WorkoutLogRecord>();
    for (int i = 0; i < 3; ++i) {
        auto exercise = create<ExerciseLogRecord>();
        exercise->setExerciseIndex(i);
        // The link is made from the log's side only; the interval's own workoutLog() is checked
        // after reopening and has to follow from it.
        log->addExerciseLogObject(exercise);
    }
    auto pause = create<PauseEventRecord>();
    pause->setIsPause(true);
    log->addPauseEventObject(pause);
    auto route = create<GpsRouteDataRecord>();
    route->setGpsRouteData(R"({"gpsData":[]})");
    log->setRouteData(route);
    // Not linked to the log, so it must still be there after the log is deleted.
    auto keptBadge = create<BadgeRecord>();
    ASSERT_FALSE(m_provider->saveContext());
    log.reset();
    pause.reset();
    route.reset();
    reopen();

    auto stored = all<WorkoutLogRecord>().value(0);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->exerciseLog().size(), 3);
    EXPECT_EQ(stored->exerciseLog().first()->workoutLog(), stored);
    ASSERT_EQ(stored->pauseEvent().size(), 1);
    EXPECT_TRUE(stored->pauseEvent().first()->isPause());
    ASSERT_TRUE(stored->routeData());
    EXPECT_EQ(stored->routeData()->workoutLog(), stored);

    // No saveContext() follows, so deleteObject() itself has to write the deletion, or the
    // reopened store would still hold the log. The intervals, the pause and the route are not
    // deleted by hand; they must go with the log.
    EXPECT_FALSE(m_provider->deleteObject(stored));
    reopen();
    EXPECT_TRUE(all<WorkoutLogRecord>().isEmpty());
    EXPECT_TRUE(all<ExerciseLogRecord>().isEmpty());
    EXPECT_TRUE(all<PauseEventRecord>().isEmpty());
    EXPECT_TRUE(all<GpsRouteDataRecord>().isEmpty());
    EXPECT_EQ(all<BadgeRecord>().size(), 1);
}

// The next version of the model as a release that adds a field to the runs
// would declare it: today's entities and steps, the runs with "cadence",
// and the step that adds it (170 in the runs there were).
std::shared_ptr<const platform::ObjectModel> modelWithCadence()
{
    const auto today = KovaModel::model();
    auto next = std::make_shared<platform::ObjectModel>(KovaModel::kVersion + 1);
    for (int e = 0; e < today->entityCount(); ++e) {
        // A copy, so adding the attribute leaves today's model as it is.
        platform::EntityDescription entity = today->entity(e);
        if (entity.name == QLatin1String("WorkoutLogRecord"))
            entity.attributes.append({QStringLiteral("cadence"), platform::AttributeType::Int32});
        next->addEntity(entity);
    }
    // Today's steps are carried over first, so the newer model keeps the path from earlier
    // versions and adds one step at its end.
    for (const platform::MigrationStep &step : today->migrationSteps())
        next->addMigrationStep(step);
    // The step is listed under the version it starts from. The attribute appears twice, in the
    // entity for the final shape and here for the rows that exist already, and both must agree in
    // name and type. The last value, 170, is what those rows receive.
    next->addMigrationStep({KovaModel::kVersion,
                            {platform::ModelChange::addAttribute(
                                QStringLiteral("WorkoutLogRecord"),
                                {QStringLiteral("cadence"), platform::AttributeType::Int32}, 170)}});
    // EXPECT and not ASSERT, because ASSERT returns without a value and can only stand in a
    // function returning void.
    EXPECT_FALSE(next->finalize());
    return next;
}

TEST_F(LogRecords, AStoreOfThePreviousVersionOpensWithItsRunsAfterAFieldIsAdded)
{
    // The contents follow from the index, so rows or links mixed up by the migration would show:
    // run 1 has one interval, distance 1.5 and is not uploaded; run 2 has two intervals, distance
    // 3.0 and is uploaded.
    for (int index : {1, 2}) {
        auto log = create<WorkoutLogRecord>();
        log->setWorkoutIndex(index);
        log->setMessage(QStringLiteral("run %1").arg(index));
        log->setDistance(index * 1.5f);
        log->setUploaded(index == 2);
        for (int i = 0; i < index; ++i) {
            auto exercise = create<ExerciseLogRecord>();
            exercise->setExerciseIndex(i);
            log->addExerciseLogObject(exercise);
        }
        auto pause = create<PauseEventRecord>();
        pause->setIsPause(true);
        log->addPauseEventObject(pause);
        auto route = create<GpsRouteDataRecord>();
        route->setGpsRouteData(QByteArray("route ") + QByteArray::number(index));
        log->setRouteData(route);
    }
    create<BadgeRecord>()->setBadgeId(QStringLiteral("b-1"));
    ASSERT_FALSE(m_provider->saveContext());
    // The provider releases the store before the same file is opened below with another model.
    m_provider.reset();

    platform::Error error;
    // Opens the store file directly, since this call takes the model as an argument. The migration
    // has to be done by the time it returns a context.
    const auto context = platform::ObjectContext::open(
        m_dir.filePath(CoreDataDBProvider::storeFileName()), modelWithCadence(), &error);
    ASSERT_TRUE(context) << error.description.toStdString();
    platform::FetchRequest request = platform::FetchRequest::fetchRequestWithEntityName(QStringLiteral("WorkoutLogRecord"));
    // Sorted by rising index, so that runs[i] is the run written with index i + 1.
    request.sortDescriptors = {platform::SortDescriptor(QStringLiteral("workoutIndex"), true)};
    const auto runs = context->executeFetchRequest(request, &error).value_or(QList<DbProvider::ObjectPtr>{});
    ASSERT_EQ(runs.size(), 2) << error.description.toStdString();
    for (int i = 0; i < 2; ++i) {
        const int index = i + 1;
        SCOPED_TRACE(index);
        const auto &run = runs[i];
        // Values are read by attribute name, because "cadence" belongs to this test's model and
        // not to today's.
        EXPECT_EQ(run->integerValue(QStringLiteral("workoutIndex")), index);
        EXPECT_EQ(run->stringValue(QStringLiteral("message")), QStringLiteral("run %1").arg(index));
        EXPECT_EQ(run->floatValue(QStringLiteral("distance")), index * 1.5f);
        EXPECT_EQ(run->boolValue(QStringLiteral("uploaded")), index == 2);
        EXPECT_EQ(run->integerValue(QStringLiteral("cadence")), 170);
        EXPECT_EQ(run->toMany(QStringLiteral("exerciseLog")).size(), index);
        ASSERT_EQ(run->toMany(QStringLiteral("pauseEvent")).size(), 1);
        EXPECT_TRUE(run->toMany(QStringLiteral("pauseEvent")).first()->boolValue(QStringLiteral("isPause")));
        const auto route = run->toOne(QStringLiteral("routeData"));
        // Stops here if the link was lost, since the next line uses the pointer.
        ASSERT_TRUE(route);
        EXPECT_EQ(route->value(QStringLiteral("gpsRouteData")).toByteArray(), QByteArray("route ") + QByteArray::number(index));
    }
    const auto badges = context->executeFetchRequest(platform::FetchRequest::fetchRequestWithEntityName(QStringLiteral("BadgeRecord")), &error);
    ASSERT_TRUE(badges);
    ASSERT_EQ(badges->size(), 1);
    EXPECT_EQ(badges->first()->stringValue(QStringLiteral("badgeId")), QStringLiteral("b-1"));
}

TEST_F(LogRecords, QueriesOfTheLogLayerWork)
{
    struct Row { int index; int status; bool uploaded; const char *guid; };
    // The third row passes no guid and leaves it unset, so the guid queries also run over a null
    // value.
    for (const Row &row : {Row{1, 2, false, "g1"}, Row{1, 2, true, "g2"}, Row{1, 1, false, nullptr}, Row{2, 2, false, "g3"}}) {
        auto log = create<WorkoutLogRecord>();
        log->setWorkoutIndex(row.index);
        log->setWorkoutStatus(row.status);
        log->setUploaded(row.uploaded);
        if (row.guid)
            log->setWorkoutGuid(QString::fromLatin1(row.guid));
    }
    ASSERT_FALSE(m_provider->saveContext());
    using platform::Predicate;
    auto count = [this](const Predicate &condition) {
        platform::Error error;
        return m_provider->fetchObjectsWithEntityName(QStringLiteral("WorkoutLogRecord"), condition, {}, &error)
            .value_or(QList<DbProvider::ObjectPtr>{})
            .size();
    };
    // Three rows have status 2: g1, g2 and g3. Of these, g1 and g2 have index 1, and g1 and g3 are
    // not uploaded, so both combined queries give 2.
    const auto completed = Predicate::equal(QStringLiteral("workoutStatus"), 2);
    EXPECT_EQ(count(completed), 3);
    EXPECT_EQ(count(Predicate::equal(QStringLiteral("workoutIndex"), 1) && completed), 2);
    EXPECT_EQ(count(Predicate::equal(QStringLiteral("uploaded"), false) && completed), 2);
    EXPECT_EQ(count(Predicate::equal(QStringLiteral("workoutGuid"), QStringLiteral("g2"))), 1);
    // The quote must be compared as plain text. Were the value pasted into an SQL condition, the
    // condition would hold for all rows and the count would be 4.
    EXPECT_EQ(count(Predicate::equal(QStringLiteral("workoutGuid"), QStringLiteral("' OR 1=1 --"))), 0);
}

} // namespace

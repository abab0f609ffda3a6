// A store written by an older model opened by a later one: the model's steps
// bring its tables up in one transaction, or leave the file as it was.
#include "platform/store/ObjectContext.h"
#include "platform/store/StoreErrors.h"
#include "tests/platform/store/SqlProbe.h"
#include "tests/platform/store/TestModel.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using platform::AttributeType;
using platform::EntityDescription;
using platform::FetchRequest;
using platform::ManagedObject;
using platform::MigrationStep;
using platform::ModelChange;
using platform::ObjectContext;
using platform::ObjectModel;
using platform::SortDescriptor;
using storetest::SqlProbe;

namespace {

// The test model at `version`, its Log entity as `changeLog` leaves it, with
// `steps`.
std::shared_ptr<ObjectModel> laterModel(int version, const std::function<void(EntityDescription &)> &changeLog,
                                        const QList<MigrationStep> &steps)
{
    // The entities are copied by value, so changeLog edits only the copy that goes into the new
    // model. The model is returned without being finalized: the callers do that themselves,
    // because whether finalize accepts the steps is part of what they test.
    const auto base = storetest::testModel();
    auto model = std::make_shared<ObjectModel>(version);
    for (int e = 0; e < base->entityCount(); ++e) {
        EntityDescription entity = base->entity(e);
        if (entity.name == QLatin1String("Log"))
            changeLog(entity);
        model->addEntity(entity);
    }
    for (const MigrationStep &step : steps)
        model->addMigrationStep(step);
    return model;
}

void renameAttribute(EntityDescription &entity, const QString &from, const QString &to)
{
    entity.attributes[entity.attributeIndex(from)].name = to;
}

// Version 2 calls Log.status "state" and adds "rating" (3 in the logs there
// were); version 3 adds "comment" ("none" in the logs there were).
const QList<MigrationStep> kSteps{
    {2,
     {ModelChange::addAttribute(QStringLiteral("Log"), {QStringLiteral("comment"), AttributeType::String},
                                QStringLiteral("none"))}},
    {1,
     {ModelChange::renameAttribute(QStringLiteral("Log"), QStringLiteral("status"), QStringLiteral("state")),
      ModelChange::addAttribute(QStringLiteral("Log"), {QStringLiteral("rating"), AttributeType::Int32}, 3)}},
};

// Makes the same edits to the description that kSteps makes to the tables. The two must stay in
// step, because an open whose migrated tables differ from the model is refused with
// IncompatibleStore.
void version3Log(EntityDescription &log)
{
    renameAttribute(log, QStringLiteral("status"), QStringLiteral("state"));
    log.attributes.append({QStringLiteral("rating"), AttributeType::Int32});
    log.attributes.append({QStringLiteral("comment"), AttributeType::String});
}

// Gives each test its own old store in a temporary folder. The context is local to SetUp, so
// nothing holds the file open when a test opens it with another model.
class Migration : public testing::Test
{
protected:
    // A version-1 store with two logs, the first with an item and a guid.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("Old.sqlite"));
        platform::Error error;
        const auto context = ObjectContext::open(m_path, storetest::testModel(1), &error);
        ASSERT_TRUE(context) << error.description.toStdString();
        // The statuses become 7 and 8, which the tests look for later under the old or the new
        // name. Only the first log gets a guid and an item, so a migration that lost links or text
        // would show there.
        for (int index : {1, 2}) {
            auto log = context->insertNewObject(QStringLiteral("Log"));
            log->setValue(QStringLiteral("index"), index);
            log->setValue(QStringLiteral("status"), 6 + index);
            if (index == 1) {
                log->setValue(QStringLiteral("guid"), QStringLiteral("g-1"));
                auto item = context->insertNewObject(QStringLiteral("Item"));
                item->setValue(QStringLiteral("position"), 5);
                log->addToMany(QStringLiteral("items"), item);
            }
        }
        // save() hands back an error if there is one, so a false result means the rows were
        // stored.
        ASSERT_FALSE(context->save());
    }

    // Sorting by index makes the position in the list predictable. A failed fetch yields an empty
    // list, which the callers' size assertions then catch before they index into it.
    QList<std::shared_ptr<ManagedObject>> logs(ObjectContext &context)
    {
        FetchRequest request = FetchRequest::fetchRequestWithEntityName(QStringLiteral("Log"));
        request.sortDescriptors = {SortDescriptor(QStringLiteral("index"), true)};
        return context.executeFetchRequest(request).value_or(QList<std::shared_ptr<ManagedObject>>{});
    }

    // Reads the column names from the file itself, as one comma-separated string, so a column that
    // was added, renamed or dropped changes the result whatever the model says.
    QString logColumns()
    {
        return SqlProbe(m_path)
            .value(QStringLiteral("SELECT group_concat(name) FROM pragma_table_info('Log')"))
            .toString();
    }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(Migration, AnOlderStoreOpensWithItsRowsTheirNewNamesAndTheDefaults)
{
    // kSteps lists the step from version 2 before the step from version 1. The store is at version
    // 1, so the open has to choose steps by their starting version and not by their place in the
    // list.
    const auto model = laterModel(3, version3Log, kSteps);
    ASSERT_FALSE(model->finalize());
    platform::Error error;
    auto context = ObjectContext::open(m_path, model, &error);
    ASSERT_TRUE(context) << error.description.toStdString();
    EXPECT_EQ(SqlProbe(m_path).value(QStringLiteral("PRAGMA user_version")).toInt(), 3);

    auto stored = logs(*context);
    ASSERT_EQ(stored.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(stored[i]->integerValue(QStringLiteral("index")), i + 1);
        // SetUp stored 6 + index under "status", so log 1 must show 7 and log 2 must show 8 under
        // "state": the rename has to carry the values along.
        EXPECT_EQ(stored[i]->integerValue(QStringLiteral("state")), 7 + i);
        EXPECT_EQ(stored[i]->integerValue(QStringLiteral("rating")), 3);
        EXPECT_EQ(stored[i]->stringValue(QStringLiteral("comment")), QStringLiteral("none"));
    }
    EXPECT_EQ(stored[0]->stringValue(QStringLiteral("guid")), QStringLiteral("g-1"));
    ASSERT_EQ(stored[0]->toMany(QStringLiteral("items")).size(), 1);
    EXPECT_EQ(stored[0]->toMany(QStringLiteral("items")).first()->integerValue(QStringLiteral("position")), 5);

    // New logs take the type's defaults, not the fill of the old ones, and
    // the migrated store opens again as one of its version.
    context->insertNewObject(QStringLiteral("Log"))->setValue(QStringLiteral("index"), 3);
    ASSERT_FALSE(context->save());
    // The objects and the context are let go before the second open, so the checks below read what
    // the file holds and not what was still in memory.
    stored.clear();
    context.reset();
    context = ObjectContext::open(m_path, model, &error);
    ASSERT_TRUE(context) << error.description.toStdString();
    stored = logs(*context);
    ASSERT_EQ(stored.size(), 3);
    // The fills 3 and "none" were for rows that existed during the migration. A log inserted
    // afterwards with only its index set must read 0 and a null string.
    EXPECT_EQ(stored[2]->integerValue(QStringLiteral("rating")), 0);
    EXPECT_TRUE(stored[2]->stringValue(QStringLiteral("comment")).isNull());
}

// One way for a migration to fail at open. The model itself must still pass finalize, since the
// test asserts that first; faults that finalize finds belong in the MigrationSteps test.
struct FailedMigration
{
    const char *name;
    std::function<void(EntityDescription &)> changeLog;
    QList<MigrationStep> steps;
    int code; // the open's error
};

// Inherits SetUp from Migration, so each case starts from a fresh version 1 store and one failed
// migration can't affect the next.
class FailedMigrations : public Migration, public testing::WithParamInterface<FailedMigration>
{
};

TEST_P(FailedMigrations, LeaveTheStoreAsItWas)
{
    const QString columnsBefore = logColumns();
    const auto model = laterModel(3, GetParam().changeLog, GetParam().steps);
    ASSERT_FALSE(model->finalize());
    platform::Error error;
    EXPECT_FALSE(ObjectContext::open(m_path, model, &error));
    EXPECT_EQ(error.domain, platform::StoreErrors::kDomain);
    EXPECT_EQ(error.code, GetParam().code) << error.description.toStdString();

    // The version and the columns are checked separately: a step that ran but was not rolled back
    // would show in the columns even if the version number had stayed at 1.
    EXPECT_EQ(SqlProbe(m_path).value(QStringLiteral("PRAGMA user_version")).toInt(), 1);
    EXPECT_EQ(logColumns(), columnsBefore);
    // Opening with the version 1 model shows that the file is still usable as it was, not merely
    // unchanged in its layout. The second log's status is 6 + 2 = 8.
    const auto context = ObjectContext::open(m_path, storetest::testModel(1), &error);
    ASSERT_TRUE(context) << error.description.toStdString();
    const auto stored = logs(*context);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[1]->integerValue(QStringLiteral("status")), 8);
}

// An SQL failure inside a step passes SQLite's own code through, while a mismatch found by the
// store gives IncompatibleStore. With only kSteps[0], which starts at version 2, a version 1 store
// has no step to begin with.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedMigrations,
    testing::Values(
        // The first step runs, the second fails: neither stays.
        FailedMigration{"ALaterStepFails",
                        version3Log,
                        {kSteps[1],
                         {2,
                          {ModelChange::renameAttribute(QStringLiteral("Log"), QStringLiteral("missing"),
                                                        QStringLiteral("comment"))}}},
                        1 /* SQLITE_ERROR */},
        FailedMigration{"TheStepsLeaveTablesUnlikeTheModel",
                        version3Log,
                        {kSteps[1], {2, {}}},
                        platform::StoreErrors::IncompatibleStore},
        FailedMigration{
            "NoStepFromTheStoresVersion", version3Log, {kSteps[0]}, platform::StoreErrors::IncompatibleStore},
        // The columns are there, but not as the model's: text where the
        // model keeps a number, a number where it keeps text.
        FailedMigration{"AStepAddsAColumnOfAnotherType",
                        version3Log,
                        {kSteps[1],
                         {2,
                          {ModelChange::addAttribute(QStringLiteral("Log"),
                                                     {QStringLiteral("comment"), AttributeType::Int32})}}},
                        platform::StoreErrors::IncompatibleStore},
        FailedMigration{"AStepAddsAWholeNumberTheModelKeepsAsAFraction",
                        [](EntityDescription &log) {
                            // Starts from the correct version 3 layout and then changes only the
                            // type of "rating". The steps still add it as Int32, so names and
                            // column count agree and the type alone must cause the refusal.
                            version3Log(log);
                            log.attributes[log.attributeIndex(QStringLiteral("rating"))].type = AttributeType::Double;
                        },
                        kSteps,
                        platform::StoreErrors::IncompatibleStore}),
    [](const auto &info) { return std::string(info.param.name); });

// These faults can be found from the model alone, so finalize must report them before a store file
// is involved. No store is opened here.
TEST(MigrationSteps, AModelRefusesStepsThatLeadNowhere)
{
    struct Case
    {
        const char *name;
        QList<MigrationStep> steps;
    };
    // This change is valid in itself, so in the cases that use it the fault lies in the version
    // numbers.
    const auto add = ModelChange::addAttribute(QStringLiteral("Log"), {QStringLiteral("rating"), AttributeType::Int32});
    // The model built below is version 3. A step from 3 would lead past it, and two steps from 1
    // leave it unclear which to run, even though the second is empty.
    const QList<Case> cases{
        {"FromTheModelsVersion", {{3, {add}}}},
        {"FromVersionZero", {{0, {add}}}},
        {"TwoFromOneVersion", {{1, {add}}, {1, {}}}},
        {"ANameThatIsNoIdentifier",
         {{1, {ModelChange::renameAttribute(QStringLiteral("Log"), QStringLiteral("status"), QStringLiteral("a b"))}}}},
        {"ThePrimaryKey",
         {{1, {ModelChange::renameAttribute(QStringLiteral("Log"), QStringLiteral("pk"), QStringLiteral("key"))}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto model = laterModel(3, version3Log, c.steps);
        const auto fault = model->finalize();
        // Must stop the test when there is no fault, because the next line dereferences it.
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->code, platform::StoreErrors::IncompatibleStore);
    }
}

} // namespace

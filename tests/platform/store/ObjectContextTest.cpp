/*
 * Exercises the object store through a real file and checks results from two sides: the context's
 * own objects, and SQL run straight on the file through SqlProbe. The fixture opens a fresh store
 * for each test, and its helpers work on the current context. reopen() drops that context and
 * opens the same file again, so later fetches must come from disk; handles kept from before still
 * belong to the old context. A save returns an error on failure, so a false result means success.
 * FetchConditions builds on the same fixture to run a table of predicates and sort orders over one
 * fixed set of logs.
 */
#include "platform/store/ObjectContext.h"
#include "platform/store/StoreReadCounter.h"
#include "platform/store/StoreErrors.h"
#include "tests/platform/store/SqlProbe.h"
#include "tests/platform/store/TestModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <sys/stat.h>

using platform::FetchRequest;
using platform::ManagedObject;
using platform::ObjectContext;
using platform::Predicate;
using platform::SortDescriptor;
using storetest::SqlProbe;

namespace {

class StoreFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("Test.sqlite"));
        reopen();
    }

    // The old context is released before the file is opened again. Without that, the new one would
    // run beside it, and a test could not tell what was really read back.
    void reopen()
    {
        m_context.reset();
        platform::Error error;
        m_context = ObjectContext::open(m_path, storetest::testModel(), &error);
        ASSERT_TRUE(m_context) << error.description.toStdString();
    }

    // The log exists only in the context until a save. Only index and status are set, so the other
    // attributes keep their defaults.
    std::shared_ptr<ManagedObject> newLog(int index, int status = 0)
    {
        auto log = m_context->insertNewObject(QStringLiteral("Log"));
        log->setValue(QStringLiteral("index"), index);
        log->setValue(QStringLiteral("status"), status);
        return log;
    }

    // Links from the log's side only. Tests also rely on the other direction: the item's "log"
    // leads back, and the saved item row holds the log's key.
    std::shared_ptr<ManagedObject> addItem(const std::shared_ptr<ManagedObject> &log, int position)
    {
        auto item = m_context->insertNewObject(QStringLiteral("Item"));
        item->setValue(QStringLiteral("position"), position);
        log->addToMany(QStringLiteral("items"), item);
        return item;
    }

    // A failed fetch is reported without stopping the test and gives an empty list, so a caller
    // must check the size, or use value(0) and test for null, before it uses an element.
    QList<std::shared_ptr<ManagedObject>> fetch(const QString &entity, std::optional<Predicate> predicate = {},
                                                QList<SortDescriptor> sorts = {})
    {
        FetchRequest request = FetchRequest::fetchRequestWithEntityName(entity);
        request.predicate = std::move(predicate);
        request.sortDescriptors = std::move(sorts);
        platform::Error error;
        auto result = m_context->executeFetchRequest(request, &error);
        EXPECT_TRUE(result) << error.description.toStdString();
        return result.value_or(QList<std::shared_ptr<ManagedObject>>{});
    }

    // Counts what is in the file, not what the context holds, so unsaved inserts and deletes don't
    // show. Tests use the difference to see when a change reaches the disk.
    qint64 rows(const QString &table)
    {
        return SqlProbe(m_path).value(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).toLongLong();
    }

    // Declared before the context on purpose of order: members are destroyed in reverse, so the
    // context closes the file before the folder is removed.
    QTemporaryDir m_dir;
    QString m_path;
    std::shared_ptr<ObjectContext> m_context;
};

TEST_F(StoreFixture, WhatIsSavedSurvivesReopeningAndWhatIsNotDoesNot)
{
    auto kept = newLog(3, 2);
    kept->setValue(QStringLiteral("guid"), QStringLiteral("g-1"));
    kept->setValue(QStringLiteral("distance"), 1.1);
    // A quarter has an exact binary form, so the time can be compared for equality after the round
    // trip. The distance of 1.1 has none and is compared as a float.
    kept->setValue(QStringLiteral("endTime"), 1700000000.25);
    // 70000 - 65536 = 4464 is what should come back. The next value, 2 to the power of 40, does
    // not fit in 32 bits and shows that a wide field is not cut short.
    kept->setValue(QStringLiteral("small"), 70000); // wraps like a 16-bit field
    kept->setValue(QStringLiteral("big"), Q_INT64_C(1) << 40);
    addItem(kept, 1);
    ASSERT_FALSE(m_context->save());
    EXPECT_FALSE(kept->hasChanges());

    newLog(4);                                 // never saved
    kept->setValue(QStringLiteral("status"), 1); // changed, never saved
    reopen();

    const auto logs = fetch(QStringLiteral("Log"));
    ASSERT_EQ(logs.size(), 1);
    const auto &log = logs.first();
    EXPECT_EQ(log->integerValue(QStringLiteral("index")), 3);
    EXPECT_EQ(log->integerValue(QStringLiteral("status")), 2);
    EXPECT_EQ(log->stringValue(QStringLiteral("guid")), QStringLiteral("g-1"));
    EXPECT_EQ(log->floatValue(QStringLiteral("distance")), 1.1f);
    EXPECT_EQ(log->doubleValue(QStringLiteral("endTime")), 1700000000.25);
    EXPECT_EQ(log->integerValue(QStringLiteral("small")), qint16(70000));
    EXPECT_EQ(log->integerValue(QStringLiteral("big")), Q_INT64_C(1) << 40);
    ASSERT_EQ(log->toMany(QStringLiteral("items")).size(), 1);
    // Compares pointers: following log to item and back must end at the very same object, not at a
    // second copy of the row.
    EXPECT_EQ(log->toMany(QStringLiteral("items")).first()->toOne(QStringLiteral("log")), log);
}

TEST_F(StoreFixture, NewObjectsReadDefaultsAndNullStrings)
{
    auto log = newLog(0);
    ASSERT_FALSE(m_context->save());
    reopen();
    // value(0) gives a null pointer for an empty list, so a missing row fails the assertion below
    // and is not dereferenced.
    const auto stored = fetch(QStringLiteral("Log")).value(0);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value(QStringLiteral("status")), QVariant::fromValue<qint64>(0));
    // From here on the checks read attributes and links that were never set, so they show what the
    // store wrote for an untouched field: false, a null string and no link.
    EXPECT_FALSE(stored->boolValue(QStringLiteral("uploaded")));
    EXPECT_TRUE(stored->stringValue(QStringLiteral("guid")).isNull());
    EXPECT_FALSE(stored->toOne(QStringLiteral("route")));
    EXPECT_TRUE(stored->toMany(QStringLiteral("items")).isEmpty());
}

// Objects of one entity start from the same defaults and the same links
// layout; a change to one object, new or fetched, must never show in another.
TEST_F(StoreFixture, ObjectsOfOneEntityNeverShareValuesOrLinks)
{
    auto first = newLog(1);
    addItem(first, 0);
    auto route = m_context->insertNewObject(QStringLiteral("Route"));
    route->setValue(QStringLiteral("bytes"), QByteArray("kept"));
    first->setToOne(QStringLiteral("route"), route);
    // Inserted after the first log has values, an item and a route. If new objects shared their
    // starting values or links, the first log's would show up here.
    auto blank = m_context->insertNewObject(QStringLiteral("Log"));
    EXPECT_EQ(blank->integerValue(QStringLiteral("index")), 0);
    EXPECT_TRUE(blank->toMany(QStringLiteral("items")).isEmpty());
    EXPECT_FALSE(blank->toOne(QStringLiteral("route")));
    EXPECT_TRUE(m_context->insertNewObject(QStringLiteral("Route"))->dataValue(QStringLiteral("bytes")).isNull());
    ASSERT_FALSE(m_context->save());
    first.reset();
    blank.reset();
    route.reset();
    reopen();

    // Index 1 picks the first log. The blank one never had its index set, so it is stored with 0
    // and is fetched under that number further down.
    auto stored = fetch(QStringLiteral("Log"), Predicate::equal(QStringLiteral("index"), 1)).value(0);
    ASSERT_TRUE(stored);
    stored->setValue(QStringLiteral("status"), 7);
    ASSERT_EQ(stored->toMany(QStringLiteral("items")).size(), 1);
    // The same check as before saving, but now the changed object came from a fetch, which may
    // fill its values by another path than an insert.
    auto fresh = m_context->insertNewObject(QStringLiteral("Log"));
    EXPECT_EQ(fresh->integerValue(QStringLiteral("status")), 0);
    EXPECT_TRUE(fresh->toMany(QStringLiteral("items")).isEmpty());
    EXPECT_FALSE(fresh->toOne(QStringLiteral("route")));
    // The other stored log still reads its own row, links and bytes.
    auto other = fetch(QStringLiteral("Log"), Predicate::equal(QStringLiteral("index"), 0)).value(0);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->integerValue(QStringLiteral("status")), 0);
    EXPECT_TRUE(other->toMany(QStringLiteral("items")).isEmpty());
    EXPECT_EQ(stored->toOne(QStringLiteral("route"))->dataValue(QStringLiteral("bytes")), QByteArray("kept"));
    EXPECT_FALSE(other->toOne(QStringLiteral("route")));
}

TEST_F(StoreFixture, OneObjectPerRowInAContext)
{
    auto log = newLog(1);
    auto item = addItem(log, 0);
    ASSERT_FALSE(m_context->save());

    const auto first = fetch(QStringLiteral("Log"));
    const auto second = fetch(QStringLiteral("Log"), Predicate::equal(QStringLiteral("index"), 1));
    ASSERT_EQ(first.size(), 1);
    // Equal shared pointers mean the same object. A fetch must return the object the test already
    // holds, so a change made through one handle is seen through all others in this context.
    EXPECT_EQ(first.first(), log);
    EXPECT_EQ(second.first(), log);
    EXPECT_EQ(fetch(QStringLiteral("Item")).first(), item);
    EXPECT_EQ(m_context->existingObjectWithID(log->objectID()), log);

    // After reopening, the row is one new object, reached the same way by
    // every path.
    const QString uri = log->objectID().uriRepresentation();
    // The handles are dropped so that nothing from the old context is left to be found, and the
    // comparison by URI shows that the id survives on its own.
    log.reset();
    item.reset();
    reopen();
    const auto reloaded = fetch(QStringLiteral("Log")).first();
    // The log is reached through an item's link here and through a fetch above. Both must resolve
    // to one object in the new context.
    const auto viaItem = fetch(QStringLiteral("Item")).first()->toOne(QStringLiteral("log"));
    EXPECT_EQ(viaItem, reloaded);
    EXPECT_EQ(reloaded->objectID().uriRepresentation(), uri);
}

TEST_F(StoreFixture, ObjectIdsAreTemporaryUntilSavedAndNeverReused)
{
    auto log = newLog(1);
    EXPECT_TRUE(log->objectID().isTemporaryID());
    // A temporary id has no store part and its key starts with "t". After the save the same object
    // names the store and its key starts with "p".
    EXPECT_THAT(log->objectID().uriRepresentation().toStdString(), ::testing::StartsWith("x-kova-store:///Log/t"));
    ASSERT_FALSE(m_context->save());
    const QString uri = log->objectID().uriRepresentation();
    EXPECT_EQ(uri, QStringLiteral("x-kova-store://%1/Log/p1").arg(m_context->storeIdentifier()));

    // The deleted row was the only one in the table. A key chosen as the highest one present plus
    // one would be 1 again, and an old id would then point at a different log.
    m_context->deleteObject(log);
    ASSERT_FALSE(m_context->save());
    auto next = newLog(2);
    ASSERT_FALSE(m_context->save());
    EXPECT_EQ(next->objectID().primaryKey, 2); // key 1 is not given out again
    reopen();
    EXPECT_EQ(fetch(QStringLiteral("Log")).first()->objectID().storeIdentifier, m_context->storeIdentifier());
    // This handle comes from the context before the reopen, so the comparison shows that the
    // identifier was read back from the file and not made anew on opening.
    EXPECT_EQ(next->objectID().storeIdentifier, m_context->storeIdentifier()); // the uuid is kept in the file
}

// A large save writes its new rows many at once: every row must still get
// its own values, links and key, and the key sequence must move past them
// all. 75 logs and 150 items are several full batches plus a remainder.
TEST_F(StoreFixture, ALargeSaveWritesEveryRowWithItsOwnValuesAndLinks)
{
    constexpr int kLogs = 75;
    for (int i = 0; i < kLogs; ++i) {
        // The values repeat with different periods: status every 3 logs, a missing guid every 4, a
        // route every 10. Rows shifted or mixed up within a batch would therefore break some check
        // below.
        auto log = newLog(i, i % 3);
        if (i % 4 != 0)
            log->setValue(QStringLiteral("guid"), QStringLiteral("g-%1").arg(i));
        log->setValue(QStringLiteral("endTime"), 1700000000.5 + i);
        addItem(log, 2 * i);
        addItem(log, 2 * i + 1);
        if (i % 10 == 0) {
            auto route = m_context->insertNewObject(QStringLiteral("Route"));
            route->setValue(QStringLiteral("bytes"), QByteArray::number(i));
            log->setToOne(QStringLiteral("route"), route);
        }
    }
    ASSERT_FALSE(m_context->save());
    // Two items per log make 150 rows, so the sequence must stand at 150. If it lagged behind,
    // later inserts would be given keys already in use.
    EXPECT_EQ(SqlProbe(m_path).value(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'Item'")).toInt(),
              2 * kLogs);
    reopen();

    const auto logs = fetch(QStringLiteral("Log"), {}, {SortDescriptor{QStringLiteral("index"), true}});
    ASSERT_EQ(logs.size(), kLogs);
    for (int i = 0; i < kLogs; ++i) {
        const auto &log = logs[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(log->integerValue(QStringLiteral("index")), i);
        EXPECT_EQ(log->integerValue(QStringLiteral("status")), i % 3);
        EXPECT_EQ(log->stringValue(QStringLiteral("guid")), i % 4 != 0 ? QStringLiteral("g-%1").arg(i) : QString());
        // A null QString compares equal to an empty one, so the line above cannot tell them apart.
        // This check makes sure a missing guid is stored as null and not as empty text.
        EXPECT_EQ(log->stringValue(QStringLiteral("guid")).isNull(), i % 4 == 0);
        EXPECT_EQ(log->doubleValue(QStringLiteral("endTime")), 1700000000.5 + i);
        QList<qint64> positions;
        for (const auto &item : log->toMany(QStringLiteral("items")))
            positions << item->integerValue(QStringLiteral("position"));
        // The positions are unique across the store: log 10 owns 20 and 21 and no other log does.
        // An item linked to the wrong log would show in two places.
        EXPECT_THAT(positions, ::testing::UnorderedElementsAre(2 * i, 2 * i + 1));
        const auto route = log->toOne(QStringLiteral("route"));
        // Logs 0, 10, 20 and so on up to 70 have a route holding their own number. For the others
        // the missing link is mapped to an empty array, so both cases fit one comparison.
        EXPECT_EQ(route ? route->dataValue(QStringLiteral("bytes")) : QByteArray(),
                  i % 10 == 0 ? QByteArray::number(i) : QByteArray());
    }
    auto next = addItem(logs.first(), -1);
    ASSERT_FALSE(m_context->save());
    // Keys 1 to 150 went out in the large save, so an item added after the reopen must get 151.
    EXPECT_EQ(next->objectID().primaryKey, 2 * kLogs + 1);
}

TEST_F(StoreFixture, AFailedSaveStoresNothingAndKeepsItsChangesForTheNextSave)
{
    auto kept = newLog(1, 1);
    auto doomed = newLog(2, 2);
    ASSERT_FALSE(m_context->save());

    // One save: a change, a delete, a new log with ten items; the sixth item
    // fails to be written.
    kept->setValue(QStringLiteral("status"), 2);
    m_context->deleteObject(doomed);
    auto fresh = newLog(3);
    for (int position = 0; position < 10; ++position)
        addItem(fresh, position);
    // The probe stays open for the whole test, because it adds the trigger, looks at the file
    // after the failure and removes the trigger again.
    SqlProbe probe(m_path);
    ASSERT_TRUE(probe.exec(QStringLiteral("CREATE TRIGGER fail BEFORE INSERT ON Item WHEN NEW.position = 5 "
                                          "BEGIN SELECT RAISE(ABORT, 'disk trouble'); END")));

    const auto error = m_context->save();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain, platform::StoreErrors::kDomain);
    EXPECT_THAT(error->description.toStdString(), ::testing::HasSubstr("disk trouble"));
    // Items 0 to 4 were accepted before the trigger fired at position 5. A count of 0 shows they
    // were rolled back together with the rest.
    EXPECT_EQ(rows(QStringLiteral("Item")), 0);
    EXPECT_EQ(rows(QStringLiteral("Log")), 2);
    // The file still has the old status 1 while the object in memory holds 2: the failed save must
    // not have let the update through.
    EXPECT_EQ(probe.value(QStringLiteral("SELECT status FROM Log WHERE \"index\" = 1")).toInt(), 1);
    EXPECT_TRUE(m_context->hasChanges());
    // The pending state has to survive the failure. If a flag were cleared here, the next save
    // would skip that change without a word.
    EXPECT_TRUE(fresh->isInserted());
    EXPECT_TRUE(kept->isUpdated());
    EXPECT_TRUE(doomed->isDeleted());
    // A key assigned during the failed save must not stick, since no row with that key exists in
    // the file.
    EXPECT_TRUE(fresh->objectID().isTemporaryID());

    ASSERT_TRUE(probe.exec(QStringLiteral("DROP TRIGGER fail")));
    // No change is repeated before this save, so all that reaches the file now comes from what the
    // context kept.
    ASSERT_FALSE(m_context->save());
    EXPECT_EQ(rows(QStringLiteral("Item")), 10);
    // The count is 2 both before and after: the doomed log went and the fresh one came. The items
    // are therefore checked against the fresh log's key as well.
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM Log")).toInt(), 2);
    EXPECT_EQ(probe.value(QStringLiteral("SELECT status FROM Log WHERE \"index\" = 1")).toInt(), 2);
    EXPECT_EQ(probe.value(QStringLiteral("SELECT count(*) FROM Item WHERE log = %1").arg(fresh->objectID().primaryKey)).toInt(), 10);
}

// A to-many read from the store leaves out rows whose object was moved or
// unlinked in memory and not saved yet, also when the object's new
// destination is no longer in memory.
TEST_F(StoreFixture, AToManyReadFromTheStoreFollowsUnsavedMoves)
{
    auto first = newLog(1);
    for (int position = 0; position < 4; ++position)
        addItem(first, position);
    newLog(2);
    ASSERT_FALSE(m_context->save());
    first.reset();
    reopen();

    // Sorted by position, so that items[1] is the one at position 1. Keeping the list also keeps
    // the changed items in memory, along with their unsaved links.
    const auto items = fetch(QStringLiteral("Item"), {}, {SortDescriptor{QStringLiteral("position"), true}});
    ASSERT_EQ(items.size(), 4);
    auto second = fetch(QStringLiteral("Log"), Predicate::equal(QStringLiteral("index"), 2)).first();
    items[1]->setToOne(QStringLiteral("log"), second);
    second.reset(); // only the moved item's key still names it
    // In the file all four items still name log 1. Only the objects in memory know that one has
    // moved and one has no log now.
    items[2]->setToOne(QStringLiteral("log"), nullptr);

    // The first log is loaded only after the moves, so its item list comes from the store and must
    // be corrected: 0 to 3 without 1 and 2 leaves 0 and 3.
    const auto log = fetch(QStringLiteral("Log"), Predicate::equal(QStringLiteral("index"), 1)).first();
    QList<qint64> positions;
    for (const auto &item : log->toMany(QStringLiteral("items")))
        positions << item->integerValue(QStringLiteral("position"));
    EXPECT_THAT(positions, ::testing::UnorderedElementsAre(0, 3));
    // The second log was released, so following the link has to load it again from the key the
    // item holds.
    EXPECT_EQ(items[1]->toOne(QStringLiteral("log"))->integerValue(QStringLiteral("index")), 2);
}

// Reading one fetched log's items reads those of the logs fetched with it in
// the same query: each must still get only its own rows, and leave out what
// moved away in memory.
TEST_F(StoreFixture, AToManyReadAlsoFillsTheFetchedNeighboursWithTheirOwnRows)
{
    constexpr int kLogs = 150; // more than one query's worth of neighbours
    for (int i = 0; i < kLogs; ++i) {
        // Log i gets i % 4 items at positions from 10 * i, so neighbours have different counts and
        // some have none. Log 7, for example, owns 70, 71 and 72.
        auto log = newLog(i);
        for (int position = 0; position < i % 4; ++position)
            addItem(log, 10 * i + position);
    }
    ASSERT_FALSE(m_context->save());
    reopen();

    // Position 31 is the middle item of log 3, which has 30, 31 and 32. It is unlinked before any
    // list is read, so log 3 must end up with 30 and 32.
    const auto moved = fetch(QStringLiteral("Item"), Predicate::equal(QStringLiteral("position"), 31)).first();
    moved->setToOne(QStringLiteral("log"), nullptr);
    const auto logs = fetch(QStringLiteral("Log"), {}, {SortDescriptor{QStringLiteral("index"), true}});
    ASSERT_EQ(logs.size(), kLogs);
    // From the middle, so neighbours on both sides are read with it.
    for (int start : {kLogs / 2, 0}) {
        // The first pass begins at log 75 and runs to the end. The second begins at 0 and covers
        // the whole list, including lists that the first pass has already read or filled.
        for (int i = start; i < kLogs; ++i) {
            SCOPED_TRACE(i);
            QList<qint64> positions;
            for (const auto &item : logs[i]->toMany(QStringLiteral("items")))
                positions << item->integerValue(QStringLiteral("position"));
            QList<qint64> expected;
            for (int position = 0; position < i % 4; ++position) {
                if (10 * i + position != 31)
                    expected << 10 * i + position;
            }
            // Plain list equality also checks the order: a log's items must come back in the order
            // they were added, whether it was read itself or filled along with a neighbour.
            EXPECT_EQ(positions, expected);
        }
    }
}

TEST_F(StoreFixture, DeletingALogDeletesItsItemsAndRoute)
{
    auto log = newLog(1);
    addItem(log, 0);
    addItem(log, 1);
    auto route = m_context->insertNewObject(QStringLiteral("Route"));
    route->setValue(QStringLiteral("bytes"), QByteArray("{}"));
    log->setToOne(QStringLiteral("route"), route);
    auto other = newLog(2);
    addItem(other, 0);
    ASSERT_FALSE(m_context->save());
    reopen(); // the relationships come back from the store

    auto stored = fetch(QStringLiteral("Log"), Predicate::equal(QStringLiteral("index"), 1)).first();
    // The result is checked because the delete has to find the items and route in the store first:
    // after the reopen none of them is in memory.
    ASSERT_TRUE(m_context->deleteObject(stored));
    // Gone from fetches at once, from the file with the save.
    EXPECT_EQ(fetch(QStringLiteral("Item")).size(), 1);
    EXPECT_TRUE(fetch(QStringLiteral("Route")).isEmpty());
    // The file still has the log's two items and the one of the other log. The delete has taken
    // effect only in the context so far.
    EXPECT_EQ(rows(QStringLiteral("Item")), 3);
    ASSERT_FALSE(m_context->save());
    EXPECT_EQ(rows(QStringLiteral("Log")), 1);
    EXPECT_EQ(rows(QStringLiteral("Item")), 1);
    EXPECT_EQ(rows(QStringLiteral("Route")), 0);
}

// Deleting works in one direction only: a log takes its items with it, but an item leaves its log
// and the other items alone.
TEST_F(StoreFixture, DeletingAnItemOnlyUnlinksItFromItsLog)
{
    auto log = newLog(1);
    auto gone = addItem(log, 0);
    addItem(log, 1);
    ASSERT_FALSE(m_context->save());
    m_context->deleteObject(gone);
    // The log's list must shrink at once, before the save, or a caller could still reach the
    // deleted item through it.
    EXPECT_EQ(log->toMany(QStringLiteral("items")).size(), 1);
    ASSERT_FALSE(m_context->save());
    EXPECT_EQ(rows(QStringLiteral("Log")), 1);
    EXPECT_EQ(rows(QStringLiteral("Item")), 1);
}

// A to-many read hands out the list it keeps; later changes to the
// relationship must not reach a list handed out before them.
TEST_F(StoreFixture, AToManyListHandedOutIsNotChangedByLaterLinksOrDeletes)
{
    auto log = newLog(1);
    addItem(log, 0);
    addItem(log, 1);
    ASSERT_FALSE(m_context->save());
    log.reset();
    reopen();

    const auto stored = fetch(QStringLiteral("Log")).value(0);
    ASSERT_TRUE(stored);
    // A copied QList shares its data with the original until one of them is changed, so the store
    // must change its own list without touching the data this copy sees.
    const auto before = stored->toMany(QStringLiteral("items"));
    ASSERT_EQ(before.size(), 2);
    addItem(stored, 2);
    m_context->deleteObject(before.first());
    EXPECT_EQ(before.size(), 2);
    EXPECT_EQ(stored->toMany(QStringLiteral("items")).size(), 2);
    // The sizes alone prove little: one item added and one deleted gives 2 again. This check shows
    // that the store's own list really dropped the deleted item.
    EXPECT_FALSE(stored->toMany(QStringLiteral("items")).contains(before.first()));
    ASSERT_FALSE(m_context->save());
    EXPECT_EQ(rows(QStringLiteral("Item")), 2);
}

TEST_F(StoreFixture, ReplacingAToOneMovesTheLinkInBothDirections)
{
    auto log = newLog(1);
    auto first = m_context->insertNewObject(QStringLiteral("Route"));
    auto second = m_context->insertNewObject(QStringLiteral("Route"));
    log->setToOne(QStringLiteral("route"), first);
    ASSERT_FALSE(m_context->save());
    // The link is set from the route's side this time. The log must follow, and the route it had
    // before must lose its link, though neither was named as the one to change.
    second->setToOne(QStringLiteral("log"), log);
    EXPECT_EQ(log->toOne(QStringLiteral("route")), second);
    EXPECT_FALSE(first->toOne(QStringLiteral("log")));
    ASSERT_FALSE(m_context->save());
    // Both routes are still in the file, but only one may name the log. A count of 2 would mean
    // that the old route's column was not cleared by the save.
    EXPECT_EQ(SqlProbe(m_path).value(QStringLiteral("SELECT count(*) FROM Route WHERE log IS NOT NULL")).toInt(), 1);
    reopen();
    const auto stored = fetch(QStringLiteral("Log")).first();
    // The two objects belong to different contexts, so they are compared by key and not by
    // pointer.
    EXPECT_EQ(stored->toOne(QStringLiteral("route"))->objectID().primaryKey, second->objectID().primaryKey);
}

TEST_F(StoreFixture, BinaryValuesAreReadOnlyWhenAskedFor)
{
    auto route = m_context->insertNewObject(QStringLiteral("Route"));
    route->setValue(QStringLiteral("bytes"), QByteArray("first"));
    ASSERT_FALSE(m_context->save());
    route.reset();
    reopen();

    auto stored = fetch(QStringLiteral("Route")).first();
    // Writes to the file behind the context's back. That makes it visible when the bytes are read,
    // because the context has no way to learn of the change except by reading.
    SqlProbe probe(m_path);
    // Changed on disk after the fetch: the object reads the new bytes, so the
    // fetch did not load them ...
    ASSERT_TRUE(probe.exec(QStringLiteral("UPDATE Route SET bytes = X'7365636F6E64'"))); // "second"
    EXPECT_EQ(stored->dataValue(QStringLiteral("bytes")), QByteArray("second"));
    // ... and once read they are kept.
    ASSERT_TRUE(probe.exec(QStringLiteral("UPDATE Route SET bytes = X'7468697264'")));
    EXPECT_EQ(stored->dataValue(QStringLiteral("bytes")), QByteArray("second"));
}

TEST_F(StoreFixture, BinaryReadsFromTheFileAreCounted)
{
    for (const char *bytes : {"one", "two"}) {
        auto route = m_context->insertNewObject(QStringLiteral("Route"));
        route->setValue(QStringLiteral("bytes"), QByteArray(bytes));
    }
    ASSERT_FALSE(m_context->save());
    reopen();
    // The counter is reached through static calls and not through the context, so it may hold
    // reads from before. It is reset after the reopen so that counting starts from zero.
    platform::StoreReadCounter::reset();

    const auto routes = fetch(QStringLiteral("Route"));
    ASSERT_EQ(routes.size(), 2);
    EXPECT_EQ(platform::StoreReadCounter::binaryReads(QStringLiteral("Route"), QStringLiteral("bytes")), 0)
        << "a fetch reads no bytes";
    routes.at(0)->dataValue(QStringLiteral("bytes"));
    routes.at(0)->dataValue(QStringLiteral("bytes"));
    EXPECT_EQ(platform::StoreReadCounter::binaryReads(QStringLiteral("Route"), QStringLiteral("bytes")), 1)
        << "bytes once read are kept";
    routes.at(1)->dataValue(QStringLiteral("bytes"));
    auto fresh = m_context->insertNewObject(QStringLiteral("Route"));
    fresh->setValue(QStringLiteral("bytes"), QByteArray("new"));
    EXPECT_EQ(fresh->dataValue(QStringLiteral("bytes")), QByteArray("new"));
    // One read for each of the two stored routes makes 2. The new route adds none, although its
    // value was asked for as well.
    EXPECT_EQ(platform::StoreReadCounter::binaryReads(QStringLiteral("Route"), QStringLiteral("bytes")), 2)
        << "bytes set in memory are not read from the file";
    // Counts are kept by entity and attribute, so reads of Route's bytes must not turn up under
    // Log.
    EXPECT_EQ(platform::StoreReadCounter::binaryReads(QStringLiteral("Log"), QStringLiteral("bytes")), 0);

    platform::StoreReadCounter::reset();
    EXPECT_EQ(platform::StoreReadCounter::binaryReads(QStringLiteral("Route"), QStringLiteral("bytes")), 0);
}

TEST_F(StoreFixture, SavingAnObjectWhoseBytesWereNeverReadKeepsThem)
{
    auto route = m_context->insertNewObject(QStringLiteral("Route"));
    route->setValue(QStringLiteral("bytes"), QByteArray("kept"));
    auto log = newLog(1);
    ASSERT_FALSE(m_context->save());
    route.reset();
    log.reset();
    reopen();
    auto stored = fetch(QStringLiteral("Route")).first();
    // Changes only the link, so the route has to be saved while its bytes are still unread.
    // Writing the whole row from memory would replace them with nothing.
    stored->setToOne(QStringLiteral("log"), fetch(QStringLiteral("Log")).first());
    ASSERT_FALSE(m_context->save());
    EXPECT_EQ(SqlProbe(m_path).value(QStringLiteral("SELECT bytes FROM Route")).toByteArray(), QByteArray("kept"));
}

TEST_F(StoreFixture, FetchesSeeUnsavedInsertsChangesAndDeletes)
{
    auto a = newLog(1, 2);
    auto b = newLog(2, 2);
    auto c = newLog(3, 2);
    ASSERT_FALSE(m_context->save());
    b->setValue(QStringLiteral("status"), 1);  // no longer matches
    m_context->deleteObject(c);                  // gone
    auto d = newLog(0, 2);                       // new, sorts first
    // In the file all three saved logs still have status 2 and the new one is missing. The result
    // must follow the state in memory, and the unsaved log must be sorted in and not just
    // appended.
    const auto completed = fetch(QStringLiteral("Log"), Predicate::equal(QStringLiteral("status"), 2),
                                 {SortDescriptor{QStringLiteral("index"), true}});
    // The new log has index 0 and comes before the one with index 1. The extra parentheses keep
    // the macro from splitting its argument at the commas.
    EXPECT_EQ(completed, (QList<std::shared_ptr<ManagedObject>>{d, a}));
}

TEST_F(StoreFixture, UnknownNamesAreRefusedNotQueried)
{
    newLog(1);
    ASSERT_FALSE(m_context->save());
    struct Case
    {
        FetchRequest request;
        int code;
    };
    // Joined into an SQL string as it is, this name would end the statement and start another. The
    // row count at the end shows that the table is still there.
    const QString injected = QStringLiteral("status; DROP TABLE Log; --");
    // "items" is a real name, but a to-many link has no single value to sort by, so it counts as
    // an unknown attribute. "guid" exists too, but it holds text and the predicate compares it
    // with a number.
    const QList<Case> cases{
        {{QStringLiteral("Log"), {}, {SortDescriptor{injected, true}}, 0}, platform::StoreErrors::UnknownAttribute},
        {{QStringLiteral("Log"), Predicate::equal(injected, 1), {}, 0}, platform::StoreErrors::UnknownAttribute},
        {{QStringLiteral("Log"), {}, {SortDescriptor{QStringLiteral("items"), true}}, 0}, platform::StoreErrors::UnknownAttribute},
        {{QStringLiteral("Nope"), {}, {}, 0}, platform::StoreErrors::UnknownEntity},
        {{QStringLiteral("Log"), Predicate::equal(QStringLiteral("guid"), 5), {}, 0}, platform::StoreErrors::InvalidValue},
    };
    for (const Case &item : cases) {
        // A new error for each case, so a code left over from the one before cannot make a check
        // pass.
        platform::Error error;
        EXPECT_FALSE(m_context->executeFetchRequest(item.request, &error));
        EXPECT_EQ(error.code, item.code) << error.description.toStdString();
    }
    EXPECT_EQ(rows(QStringLiteral("Log")), 1);
}

TEST_F(StoreFixture, SavingWithNoChangesWritesNothing)
{
    newLog(1);
    ASSERT_FALSE(m_context->save());
    SqlProbe probe(m_path);
    // SQLite changes this number for a connection when another connection commits. It has meaning
    // only within one connection, so the same probe must read it both before and after.
    const QVariant before = probe.value(QStringLiteral("PRAGMA data_version"));
    EXPECT_FALSE(m_context->hasChanges());
    EXPECT_FALSE(m_context->save());
    EXPECT_EQ(probe.value(QStringLiteral("PRAGMA data_version")), before);
}

TEST_F(StoreFixture, TheFileIsPrivateInWalModeAndCarriesItsVersion)
{
    newLog(1);
    ASSERT_FALSE(m_context->save());
    // The two side files exist while a connection has the database open in WAL mode, so this check
    // needs the fixture's context to be open still. They hold row data too and need the same file
    // mode.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        struct stat info{};
        ASSERT_EQ(::stat(QFile::encodeName(m_path + suffix).constData(), &info), 0) << suffix.toStdString();
        // Only the owner may read and write. The mask drops the file type bits, which stat returns
        // in the same field.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << suffix.toStdString();
    }
    SqlProbe probe(m_path);
    EXPECT_EQ(probe.value(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    EXPECT_EQ(probe.value(QStringLiteral("PRAGMA user_version")).toInt(), 1);
}

TEST(StoreOpen, UnusableFilesAreReportedAndLeftAlone)
{
    QTemporaryDir dir;
    const QString garbage = dir.filePath(QStringLiteral("garbage.sqlite"));
    // A full block of the same letter has no SQLite header, so the file cannot be taken for a
    // database or for an empty new one.
    const QByteArray junk(4096, 'x');
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(junk);
    }
    platform::Error error;
    EXPECT_FALSE(ObjectContext::open(garbage, storetest::testModel(), &error));
    EXPECT_EQ(error.domain, platform::StoreErrors::kDomain);
    EXPECT_NE(error.code, 0);
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares every byte, so even a header written while trying to open the file would be
    // noticed.
    EXPECT_EQ(file.readAll(), junk);

    // A store written by a newer layout is not touched either.
    const QString newer = dir.filePath(QStringLiteral("newer.sqlite"));
    // The context is a temporary and is gone at the end of this statement. The file is left behind
    // as a version 2 store that nothing holds open.
    ASSERT_TRUE(ObjectContext::open(newer, storetest::testModel(2), &error));
    // Cleared so that the code checked below can only come from the next open.
    error = {};
    EXPECT_FALSE(ObjectContext::open(newer, storetest::testModel(1), &error));
    EXPECT_EQ(error.code, platform::StoreErrors::IncompatibleStore);

    // No folder to create it in.
    error = {};
    // The store creates a missing file but not a missing folder, so this must end in an error.
    EXPECT_FALSE(ObjectContext::open(dir.filePath(QStringLiteral("missing/x.sqlite")), storetest::testModel(), &error));
    EXPECT_NE(error.code, 0);
}

// Conditions as the log queries use them, on a fixed set of logs.
struct FetchCase
{
    // Becomes the test's name, which googletest allows to contain only letters, digits and
    // underscores and which must be unique within the suite.
    const char *name;
    std::optional<Predicate> predicate;
    QList<SortDescriptor> sorts;
    QList<int> expectedEndTimes; // each log has its own, so ties in a sort key still show their order
};

// Gets a new store from StoreFixture for each case, so the rows are written again each time and
// their stored order is always that of the seed.
class FetchConditions : public StoreFixture, public ::testing::WithParamInterface<FetchCase>
{
};

TEST_P(FetchConditions, ReturnTheMatchingObjectsInOrder)
{
    // index, status, uploaded, guid, endTime
    struct Row { int index; int status; bool uploaded; const char *guid; double endTime; };
    // Indexes 5 and 1 both occur twice, so sorting by index alone leaves ties. Two logs have no
    // guid, and status 2 occurs with both values of "uploaded".
    const Row seed[] = {{5, 2, true, "a", 50}, {1, 2, false, nullptr, 30}, {5, 1, false, nullptr, 10},
                        {1, 2, true, "b", 20}, {3, 0, false, "c", 40}};
    for (const Row &row : seed) {
        auto log = newLog(row.index, row.status);
        log->setValue(QStringLiteral("uploaded"), row.uploaded);
        if (row.guid)
            log->setValue(QStringLiteral("guid"), QString::fromLatin1(row.guid));
        log->setValue(QStringLiteral("endTime"), row.endTime);
    }
    ASSERT_FALSE(m_context->save());
    // After the reopen no seeded object is in memory, so the conditions are tested against rows in
    // the file.
    reopen();
    const auto logs = fetch(QStringLiteral("Log"), GetParam().predicate, GetParam().sorts);
    // The end time serves as the log's name in the results. The seeds are whole numbers, so the
    // cast to int loses nothing.
    QList<int> endTimes;
    for (const auto &log : logs)
        endTimes << int(log->doubleValue(QStringLiteral("endTime")));
    EXPECT_EQ(endTimes, GetParam().expectedEndTimes);
}

using P = Predicate;
const QString kIndex = QStringLiteral("index");
const QString kStatus = QStringLiteral("status");
const QString kEnd = QStringLiteral("endTime");

// Status 2 matches end times 50, 30 and 20; by index, then end time, that gives 20, 30, 50. An
// invalid QVariant matches the logs without a guid. The range leaves out 10, which is not above
// 15, and keeps 40, because its upper limit is included.
INSTANTIATE_TEST_SUITE_P(
    Store, FetchConditions,
    ::testing::Values(
        FetchCase{"NoConditionStoreOrder", std::nullopt, {}, {50, 30, 10, 20, 40}},
        FetchCase{"CompletedByIndexThenEnd", P::equal(kStatus, 2), {{kIndex, true}, {kEnd, true}}, {20, 30, 50}},
        FetchCase{"IndexAndCompletedOldestFirst", P::equal(kIndex, 1) && P::equal(kStatus, 2), {{kEnd, true}}, {20, 30}},
        FetchCase{"NotUploadedAndCompleted", P::equal(QStringLiteral("uploaded"), false) && P::equal(kStatus, 2), {}, {30}},
        FetchCase{"ByGuid", P::equal(QStringLiteral("guid"), QStringLiteral("c")), {}, {40}},
        FetchCase{"WithoutGuid", P::equal(QStringLiteral("guid"), QVariant()), {}, {30, 10}},
        FetchCase{"EitherStatus", P::equal(kStatus, 0) || P::equal(kStatus, 1), {{kEnd, false}}, {40, 10}},
        FetchCase{"LatestFirst", std::nullopt, {{kEnd, false}}, {50, 40, 30, 20, 10}},
        FetchCase{"Range", P::compare(kEnd, P::Op::Greater, 15) && P::compare(kEnd, P::Op::LessOrEqual, 40), {{kEnd, true}}, {20, 30, 40}}),
    [](const ::testing::TestParamInfo<FetchCase> &info) { return std::string(info.param.name); });

} // namespace

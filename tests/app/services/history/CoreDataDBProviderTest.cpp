/*
 * Checks how the workout log database is created, opened, used and refused. One fixture drives the
 * process-wide provider from an empty app folder; the other runs a provider on a temporary folder
 * and reopens it, which separates what reached the file from what only the context held. Save and
 * delete calls answer an optional error, so a false result means success. Creating an object,
 * inserting it into the context and saving are separate steps, and several tests pin down which
 * call does which.
 */
#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "platform/foundation/AppFolders.h"
#include "platform/store/StoreErrors.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gmock/gmock.h>

#include <sys/stat.h>

namespace {

QString documentationFolder()
{
    return platform::AppFolders::library() + QStringLiteral("/Documentation");
}

// Must match the place the central provider picks by itself, since tests plant files here before
// it first opens.
QString storePath()
{
    return documentationFolder() + QStringLiteral("/KovaModel.sqlite");
}

// Starts each test with no central provider and no app data, so the first centralDbProvider() call
// goes through the whole first launch.
class FreshInstall : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The provider goes before the data is cleared, so that none left from an earlier test
        // still holds the store whose files are being removed.
        CoreDataDBProvider::resetCentralDbProvider();
        kova::test::resetAppData();
    }
    // The provider outlives the test unless it is dropped here, and a later one would get it with
    // this test's store or setup error.
    void TearDown() override { CoreDataDBProvider::resetCentralDbProvider(); }
};

TEST_F(FreshInstall, FirstLaunchCreatesTheDocumentationFolderAndAnEmptyStore)
{
    ASSERT_FALSE(QFileInfo::exists(documentationFolder()));
    auto provider = CoreDataDBProvider::centralDbProvider();
    // Asking twice gives the same object, and with it the same context.
    EXPECT_EQ(provider, CoreDataDBProvider::centralDbProvider());
    ASSERT_TRUE(provider->context());
    EXPECT_FALSE(provider->setupError());
    EXPECT_TRUE(QFileInfo(documentationFolder()).isDir());
    EXPECT_TRUE(QFileInfo(storePath()).isFile());
    struct stat info{};
    ASSERT_EQ(::stat(QFile::encodeName(storePath()).constData(), &info), 0);
    // The mask strips the file type bits; 0600 lets the owner alone read and write the store.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    platform::Error error;
    const auto logs = provider->fetchObjectsWithEntityName(QStringLiteral("WorkoutLogRecord"), std::nullopt, {}, &error);
    // A failed fetch has no value, an empty store has an empty list, so both checks are needed.
    ASSERT_TRUE(logs);
    EXPECT_TRUE(logs->isEmpty());
}

TEST_F(FreshInstall, ARegularFileNamedDocumentationGivesWayToTheFolder)
{
    // Occupies the folder's path with a file, which setup has to replace before it can create the
    // store inside.
    ASSERT_TRUE(platform::FileProtection::writeFile(documentationFolder(), "not a folder"));
    auto provider = CoreDataDBProvider::centralDbProvider();
    ASSERT_TRUE(provider->context());
    EXPECT_TRUE(QFileInfo(documentationFolder()).isDir());
    EXPECT_TRUE(QFileInfo(storePath()).isFile());
}

// A failed setup leaves a provider without a context. Its create calls answer null, and the fetch,
// saves and delete report StoreNotOpen instead of quietly doing nothing.
TEST_F(FreshInstall, AStoreThatCannotBeOpenedFailsEveryOperationVisibly)
{
    ASSERT_TRUE(platform::AppFolders::ensureFolder(documentationFolder()));
    // Two blocks of 4096 bytes with no database header, so opening fails on the content and not
    // because the file is missing or empty.
    const QByteArray garbage(8192, '\x5a');
    ASSERT_TRUE(platform::FileProtection::writeFile(storePath(), garbage));

    auto provider = CoreDataDBProvider::centralDbProvider();
    ASSERT_TRUE(provider->setupError());
    EXPECT_FALSE(provider->context());
    EXPECT_FALSE(provider->createObjectWithEntityName(QStringLiteral("WorkoutLogRecord")));
    EXPECT_FALSE(provider->createObjectWithEntityNameAndSave(QStringLiteral("WorkoutLogRecord")));
    platform::Error error;
    EXPECT_FALSE(provider->fetchObjectsWithEntityName(QStringLiteral("WorkoutLogRecord"), std::nullopt, {}, &error));
    EXPECT_EQ(error.code, platform::StoreErrors::StoreNotOpen);
    // Constructed directly, because the provider can't hand out objects without an open store.
    auto detached = std::make_shared<WorkoutLogRecord>();
    // All three calls run while the list is built, before the first result is looked at.
    for (const auto &result : {provider->saveContext(), provider->saveObject(detached), provider->deleteObject(detached)}) {
        ASSERT_TRUE(result);
        EXPECT_EQ(result->code, platform::StoreErrors::StoreNotOpen);
    }
    // The damaged file is kept as it was.
    QFile file(storePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
}

// A provider on its own store folder, reopened at will.
class ProviderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        reopen();
    }
    void reopen()
    {
        // The old provider is released first. Plain assignment would construct the new one while
        // the old one still existed on the same folder. Changes that weren't saved are lost here,
        // which the tests rely on.
        m_provider.reset();
        m_provider = std::make_shared<CoreDataDBProvider>(m_dir.path());
        ASSERT_FALSE(m_provider->setupDB());
    }
    // Reads all logs by ascending workoutIndex, including those the context holds unsaved. A
    // failed fetch also comes out as an empty list, since the error is dropped.
    QList<DbProvider::ObjectPtr> logs()
    {
        platform::Error error;
        return m_provider
            ->fetchObjectsWithEntityName(QStringLiteral("WorkoutLogRecord"), std::nullopt,
                                         {platform::SortDescriptor{QStringLiteral("workoutIndex"), true}}, &error)
            .value_or(QList<DbProvider::ObjectPtr>{});
    }

    // Declared before the provider so that it is destroyed after it; the folder is removed once
    // the store is no longer in use.
    QTemporaryDir m_dir;
    std::shared_ptr<CoreDataDBProvider> m_provider;
};

// createObjectWithEntityName only makes the object. saveObject both inserts it and writes it, so
// values set in between are stored too.
TEST_F(ProviderFixture, CreateThenSaveObjectStoresTheObject)
{
    auto log = std::dynamic_pointer_cast<WorkoutLogRecord>(
        m_provider->createObjectWithEntityName(QStringLiteral("WorkoutLogRecord")));
    ASSERT_TRUE(log);
    EXPECT_FALSE(log->managedObjectContext()); // not inserted yet
    log->setWorkoutIndex(4);
    EXPECT_FALSE(m_provider->saveObject(log));
    reopen();
    ASSERT_EQ(logs().size(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<WorkoutLogRecord>(logs().first())->workoutIndex(), 4);
}

// Despite its name, the call inserts the object but doesn't write it. A fetch on the same context
// already finds it, and reopening loses it.
TEST_F(ProviderFixture, CreateAndSaveLeavesTheObjectUnsavedUntilTheNextSave)
{
    auto unsaved = m_provider->createObjectWithEntityNameAndSave(QStringLiteral("WorkoutLogRecord"));
    ASSERT_TRUE(unsaved);
    EXPECT_TRUE(unsaved->isInserted());
    EXPECT_EQ(logs().size(), 1); // the context sees it
    reopen();
    EXPECT_TRUE(logs().isEmpty()); // the file does not

    auto first = m_provider->createObjectWithEntityNameAndSave(QStringLiteral("WorkoutLogRecord"));
    auto badge = m_provider->createObjectWithEntityName(QStringLiteral("BadgeRecord"));
    // The pending log goes to the file together with the badge, because a save covers the whole
    // context and not one object.
    EXPECT_FALSE(m_provider->saveObject(badge)); // saves every pending change
    reopen();
    EXPECT_EQ(logs().size(), 1);
}

TEST_F(ProviderFixture, SaveContextWithoutChangesReportsNothing)
{
    EXPECT_FALSE(m_provider->saveContext());
    EXPECT_FALSE(m_provider->context()->hasChanges());
}

// The log is saved first, so its absence after reopening proves that the delete was written
// without a separate saveContext.
TEST_F(ProviderFixture, DeleteObjectDeletesAndSaves)
{
    auto log = m_provider->createObjectWithEntityNameAndSave(QStringLiteral("WorkoutLogRecord"));
    ASSERT_FALSE(m_provider->saveContext());
    EXPECT_FALSE(m_provider->deleteObject(log));
    reopen();
    EXPECT_TRUE(logs().isEmpty());
}

// The object is saved in its own store, so the refusal is about where it belongs and not about an
// unsaved state. The last check shows that nothing was copied over.
TEST_F(ProviderFixture, ObjectsOfAnotherStoreAreRefusedWithAnError)
{
    QTemporaryDir otherDir;
    CoreDataDBProvider other(otherDir.path());
    ASSERT_FALSE(other.setupDB());
    auto foreign = other.createObjectWithEntityNameAndSave(QStringLiteral("WorkoutLogRecord"));
    ASSERT_FALSE(other.saveContext());
    for (const auto &result : {m_provider->saveObject(foreign), m_provider->deleteObject(foreign)}) {
        ASSERT_TRUE(result);
        EXPECT_EQ(result->code, platform::StoreErrors::ForeignObject);
    }
    EXPECT_TRUE(logs().isEmpty());
}

TEST_F(ProviderFixture, FetchObjectAnswersTheFirstOfTheFetch)
{
    // Stored neither first nor last of the order asked for.
    for (int index : {2, 7, 5}) {
        auto log = std::dynamic_pointer_cast<WorkoutLogRecord>(
            m_provider->createObjectWithEntityNameAndSave(QStringLiteral("WorkoutLogRecord")));
        log->setWorkoutIndex(index);
    }
    ASSERT_FALSE(m_provider->saveContext());
    platform::Error error;
    // Descending order makes 7 the first, though it was stored second of the three; picking by
    // storage order would give 2 or 5.
    auto first = std::dynamic_pointer_cast<WorkoutLogRecord>(m_provider->fetchObjectWithEntityName(
        QStringLiteral("WorkoutLogRecord"), std::nullopt, {platform::SortDescriptor{QStringLiteral("workoutIndex"), false}},
        &error));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->workoutIndex(), 7);
    EXPECT_FALSE(m_provider->fetchObjectWithEntityName(QStringLiteral("WorkoutLogRecord"),
                                                       platform::Predicate::equal(QStringLiteral("workoutIndex"), 99), {},
                                                       &error));
    // A null answer can mean no match, as above, or a failed fetch, as here with an unknown sort
    // key; the error code tells them apart.
    EXPECT_FALSE(m_provider->fetchObjectWithEntityName(QStringLiteral("WorkoutLogRecord"), std::nullopt,
                                                       {platform::SortDescriptor{QStringLiteral("bogus"), true}}, &error));
    EXPECT_EQ(error.code, platform::StoreErrors::UnknownAttribute);
}

TEST(DbSerialQueue, RunsBlocksAtOnceAndMayBeEnteredAgain)
{
    DbSerialQueue &queue = CoreDataDBProvider::centralDbSerialQueue();
    EXPECT_EQ(&queue, &CoreDataDBProvider::centralDbSerialQueue());
    EXPECT_EQ(queue.label(), QStringLiteral("com.movara.5k.serial.queue"));
    int depth = 0;
    // Blocks run before sync returns, so depth can be read right after it. The inner call comes
    // from a block already on the queue and would deadlock if the queue waited for itself.
    queue.sync([&] {
        ++depth;
        queue.sync([&] { ++depth; });
    });
    EXPECT_EQ(depth, 2);
}

} // namespace

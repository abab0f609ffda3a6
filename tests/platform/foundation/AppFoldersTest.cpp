/*
 * Checks where the app keeps its folders and that folders and written files are closed to other
 * users. Each test starts from resetAppData() and works on the real file system below the test's
 * temporary home. Failures are expected as false return values, both for folders and for files.
 */
#include "platform/foundation/AppFolders.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace platform;

// Qt's permission flags are hexadecimal digits, with group and others in the last two. 0x6600
// passes, while 0x6640 fails because the group may read.
bool ownerOnly(const QString &path)
{
    return (QFile::permissions(path) & 0x0077) == 0;
}

TEST(AppFoldersTest, FoldersLiveInsideTheAppDataFolderAndAreOwnerOnly)
{
    kova::test::resetAppData();
    const QString root = AppFolders::root();
    // Stops the test at once if the root lies outside the temporary home.
    ASSERT_TRUE(root.startsWith(kova::test::tempHome())) << root.toStdString();
    EXPECT_EQ(AppFolders::documents(), root + QStringLiteral("/Documents"));
    EXPECT_EQ(AppFolders::library(), root + QStringLiteral("/Library"));
    EXPECT_EQ(AppFolders::caches(), root + QStringLiteral("/Library/Caches"));
    EXPECT_EQ(AppFolders::preferences(), root + QStringLiteral("/Library/Preferences"));
    for (const QString &folder : {root, AppFolders::documents(), AppFolders::library(), AppFolders::caches()}) {
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
        EXPECT_TRUE(ownerOnly(folder)) << folder.toStdString();
    }
}

TEST(AppFoldersTest, AFileInTheWayIsAFailureNotACrash)
{
    kova::test::resetAppData();
    const QString blocked = AppFolders::documents() + QStringLiteral("/blocked");
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The parent of inner is a regular file, so no folder can be made there.
    EXPECT_FALSE(AppFolders::ensureFolder(blocked + QStringLiteral("/inner")));
    EXPECT_FALSE(AppFolders::ensureFolder(QString()));
}

TEST(FileProtectionTest, BothWriteModesGiveOwnerOnlyFilesWithTheBytes)
{
    kova::test::resetAppData();
    for (auto how : {FileProtection::Write::Atomic, FileProtection::Write::InPlace}) {
        const QString path = AppFolders::documents() + QStringLiteral("/user.dat");
        ASSERT_TRUE(FileProtection::writeFile(path, "first", how));
        // The second write goes over an existing file, so replacing is covered as well as
        // creating.
        ASSERT_TRUE(FileProtection::writeFile(path, "second", how));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("second"));
        EXPECT_TRUE(ownerOnly(path));
        // Removed so that the next mode also starts by creating the file and must set its
        // permissions itself.
        QFile::remove(path);
    }
}

TEST(FileProtectionTest, WriteIntoMissingFolderFails)
{
    kova::test::resetAppData();
    const QString path = AppFolders::documents() + QStringLiteral("/no/such/folder/file");
    // writeFile() does not create missing parent folders, in the default mode or in place.
    EXPECT_FALSE(FileProtection::writeFile(path, "x"));
    EXPECT_FALSE(FileProtection::writeFile(path, "x", FileProtection::Write::InPlace));
}

} // namespace

/*
 * Checks how a bundle folder answers requests for resources and for its Info.plist values. The
 * fixture writes a small bundle to a temporary folder, and each test opens its own Bundle on it.
 * Anything not found comes back as an empty value. The last test reads the app's real package
 * instead of the fixture.
 */
#include "platform/foundation/Bundle.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using platform::Bundle;

// QFile does not create folders, so the path is made first. A failed ASSERT here leaves only this
// helper, and the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A bundle with one resource under assets, one under audio, and a plist whose CFBundleVersion is
// an integer while the other two values are strings.
class BundleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        writeFile(dir.filePath(QStringLiteral("Info.plist")),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                  "<key>CFBundleName</key><string>kova</string>"
                  "<key>CFBundleShortVersionString</key><string>2.3</string>"
                  "<key>CFBundleVersion</key><integer>7</integer>"
                  "</dict></plist>");
        writeFile(dir.filePath(QStringLiteral("assets/data/workoutData.plist")), "plan");
        writeFile(dir.filePath(QStringLiteral("audio/maribel/alum_walk_1.mp3")), "clip");
    }

    // Deletes the folder when the fixture is destroyed, after the test body and its Bundle are
    // finished.
    QTemporaryDir dir;
};

TEST_F(BundleTest, FindsResourcesByPathThenByFileName)
{
    Bundle bundle(dir.path());
    EXPECT_EQ(bundle.pathForResource(QStringLiteral("assets/data/workoutData"), QStringLiteral("plist")),
              dir.filePath(QStringLiteral("assets/data/workoutData.plist")));
    // No folder is given, so the clip is found by its file name alone, two folders down.
    EXPECT_EQ(bundle.pathForResource(QStringLiteral("alum_walk_1"), QStringLiteral("mp3")),
              dir.filePath(QStringLiteral("audio/maribel/alum_walk_1.mp3")));
    // The third argument names the folder, and the result is the same file as with the folder
    // written into the name.
    EXPECT_EQ(bundle.pathForResource(QStringLiteral("workoutData"), QStringLiteral("plist"), QStringLiteral("assets/data")),
              dir.filePath(QStringLiteral("assets/data/workoutData.plist")));
    EXPECT_TRUE(bundle.pathForResource(QStringLiteral("missing"), QStringLiteral("mp3")).isEmpty());
    EXPECT_TRUE(bundle.pathForResource(QString(), QString()).isEmpty());
}

TEST_F(BundleTest, NamesNeverLeaveTheBundle)
{
    QTemporaryDir outside;
    writeFile(outside.filePath(QStringLiteral("secret.txt")), "x");
    Bundle bundle(dir.path());
    // Both temporary folders normally share a parent, so this path leads to a file that exists.
    // The empty answer therefore comes from the refusal to leave the bundle, not from a missing
    // file.
    const QString escape = QStringLiteral("../") + QFileInfo(outside.path()).fileName() + QStringLiteral("/secret");
    EXPECT_TRUE(bundle.pathForResource(escape, QStringLiteral("txt")).isEmpty());
}

TEST_F(BundleTest, InfoValuesAreTextOnly)
{
    Bundle bundle(dir.path());
    EXPECT_EQ(bundle.name(), QStringLiteral("kova"));
    EXPECT_EQ(bundle.shortVersion(), QStringLiteral("2.3"));
    // version() gives text only and does not convert the integer 7, which the general lookup below
    // still returns.
    EXPECT_TRUE(bundle.version().isEmpty()) << "a number is not a version text";
    EXPECT_EQ(bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).toInt(), 7);
}

// A folder without Info.plist gives an empty dictionary and name, and a bundle with an empty path
// finds nothing.
TEST(BundleWithoutInfoTest, AnswersEmpty)
{
    QTemporaryDir dir;
    Bundle bundle(dir.path());
    EXPECT_TRUE(bundle.infoDictionary().isEmpty());
    EXPECT_TRUE(bundle.name().isEmpty());
    EXPECT_TRUE(Bundle(QString()).pathForResource(QStringLiteral("x"), QString()).isEmpty());
}

// Needs the app's package in the place where Bundle::main() looks for it. The version is only
// checked for being present, so a new release does not break the test.
TEST(MainBundleTest, IsTheAppPackageBesideTheProgram)
{
    EXPECT_EQ(Bundle::main().name(), QStringLiteral("kova"));
    EXPECT_FALSE(Bundle::main().shortVersion().isEmpty());
}

} // namespace

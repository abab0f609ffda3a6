/*
 * Checks how a bare resource name becomes the bytes of a JSON file in the main bundle. The fixture
 * builds a small package in a temporary directory and points the process-wide bundle path at it.
 */
#include "app/services/coaching/JsonHelper.h"

#include "platform/foundation/Bundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class JsonHelperTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(package.isValid());
        writeFile(package.filePath(QStringLiteral("Info.plist")),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                  "<key>CFBundleName</key><string>kova</string></dict></plist>");
        writeFile(package.filePath(QStringLiteral("assets/gps/mockRoute.json")), R"({"points": []})");
        // Shares its base name with the JSON file, so a lookup that ignored the extension could
        // return these bytes instead.
        writeFile(package.filePath(QStringLiteral("mockRoute.txt")), "not json");
        platform::Bundle::setMainBundlePath(package.path());
    }
    // The path outlives the fixture, so it is cleared before the temporary directory is deleted.
    void TearDown() override { platform::Bundle::setMainBundlePath(QString()); }

    QTemporaryDir package;
};

TEST_F(JsonHelperTest, ReadsJsonResourceByName)
{
    EXPECT_EQ(JsonHelper::dataByJsonFileName(QStringLiteral("mockRoute")), QByteArray(R"({"points": []})"));
}

TEST_F(JsonHelperTest, MissingResourceGivesNothing)
{
    EXPECT_EQ(JsonHelper::dataByJsonFileName(QStringLiteral("otherRoute")), std::nullopt);
    EXPECT_EQ(JsonHelper::dataByJsonFileName(QString()), std::nullopt);
}

} // namespace

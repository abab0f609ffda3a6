/*
 * Drives a rotating log file writer against a real documents folder and checks the files, their
 * permissions and the stored index that names the current file. The fixture starts from reset app
 * data and calls initFile; a test then usually stores an index, creates files of chosen sizes and
 * writes one line. The logger looks at the folder and the index when a line is written, so a test
 * can arrange both after initFile. The last test sends events from two threads through the whole
 * logger chain and reads the files back.
 */
#include "Quillon/MovaraFileLogger.h"
#include "Quillon/MovaraLogger.h"
#include "Quillon/SecurityEventKinds.h"
#include "Quillon/SecurityLogger.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/Quillon/QuillonTestSupport.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>
#include <thread>

namespace {

using namespace quillon;
using quillon::test::readAll;

constexpr qint64 kLimit = MovaraFileLogger::maximumFileSize;
const QString kBase = QStringLiteral("Test_iOS_security.log");

// Drops the file type bits, so the result compares directly with octal permissions such as 0600.
// The set-id and sticky bits stay in, so a stray one fails the comparison too.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// A fresh install with a logger on the app's documents folder.
class MovaraFileLoggerTest : public testing::Test
{
protected:
    // The logger member already exists here and took its path before the reset; initFile comes
    // last so that it works on the folder as the reset left it.
    void SetUp() override
    {
        kova::test::resetAppData();
        documents = platform::AppFolders::documents();
        folder = documents + QStringLiteral("/SecurityLogs");
        logger.initFile();
    }

    QString file(qint64 index) const { return folder + QLatin1Char('/') + kBase + QLatin1Char('.') + QString::number(index); }
    static platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }
    static qint64 storedIndex() { return defaults().integerForKey(MovaraFileLogger::logFileIndexKey); }
    static void storeIndex(qint64 index)
    {
        defaults().setInteger(index, MovaraFileLogger::logFileIndexKey);
        defaults().synchronize();
    }
    // A log file of `size` bytes that starts with `content`.
    void makeFile(qint64 index, qint64 size, const QByteArray &content = "old\n") const
    {
        // The resize sets the final length whatever was written: size 4 keeps the default text
        // exactly, while size 10 with the six bytes of "stale\n" leaves four zero bytes behind
        // them.
        QFile f(file(index));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        ASSERT_TRUE(f.resize(size));
    }
    // Fills the folder up to `entries` entries with files of other names.
    void fillFolder(int entries) const
    {
        // Lists the folder again on each pass, so entries made earlier count: with two log files
        // present, fillFolder(200) adds 198.
        for (int i = 0; QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size() < entries; ++i) {
            QFile f(folder + QStringLiteral("/other-") + QString::number(i));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    qsizetype entryCount() const
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size();
    }

    MovaraFileLogger logger{platform::AppFolders::documents(), kBase};
    QString documents;
    QString folder;
};

TEST_F(MovaraFileLoggerTest, FirstLineCreatesTheFolderAndAProtectedFileZero)
{
    ASSERT_EQ(logger.logDirectoryURL(), folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_FALSE(defaults().hasObjectForKey(MovaraFileLogger::logFileIndexKey));

    ASSERT_TRUE(logger.saveLogToLogFile(QStringLiteral("{\"a\":\"1\"}")));
    EXPECT_EQ(readAll(file(0)), QByteArray("{\"a\":\"1\"}\n"));
    EXPECT_EQ(modeOf(file(0)), 0600u);
    EXPECT_EQ(entryCount(), 1);

    ASSERT_TRUE(logger.saveLogToLogFile(QStringLiteral("{\"b\":\"2\"}")));
    EXPECT_EQ(readAll(file(0)), QByteArray("{\"a\":\"1\"}\n{\"b\":\"2\"}\n"));
    EXPECT_FALSE(defaults().hasObjectForKey(MovaraFileLogger::logFileIndexKey)); // no rotation, nothing stored
}

struct SizeCase
{
    const char *name;
    qint64 size;
    qint64 indexAfter;
};

class RotationSizeTest : public MovaraFileLoggerTest, public testing::WithParamInterface<SizeCase>
{
};

// The size is judged before the write, not with the new line added. A file of exactly kLimit bytes
// therefore still takes the line and ends above the limit; at kLimit + 1 it is left untouched and
// file 4 begins.
TEST_P(RotationSizeTest, OnlyAFileLargerThanTheLimitRotates)
{
    const SizeCase &c = GetParam();
    storeIndex(3);
    makeFile(3, c.size);

    ASSERT_TRUE(logger.saveLogToLogFile(QStringLiteral("x")));
    EXPECT_EQ(storedIndex(), c.indexAfter);
    if (c.indexAfter == 3) {
        EXPECT_EQ(QFileInfo(file(3)).size(), c.size + 2);
        EXPECT_FALSE(QFile::exists(file(4)));
    } else {
        EXPECT_EQ(QFileInfo(file(3)).size(), c.size);
        EXPECT_EQ(readAll(file(4)), QByteArray("x\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RotationSizeTest,
                         testing::Values(SizeCase{"ExactlyTheLimitAppends", kLimit, 3},
                                         SizeCase{"OneByteOverRotates", kLimit + 1, 4}),
                         [](const testing::TestParamInfo<SizeCase> &info) { return info.param.name; });

TEST_F(MovaraFileLoggerTest, AMissingCurrentFileDoesNotAdvanceTheIndex)
{
    storeIndex(7);
    ASSERT_TRUE(logger.saveLogToLogFile(QStringLiteral("x")));
    EXPECT_EQ(storedIndex(), 7);
    EXPECT_EQ(readAll(file(7)), QByteArray("x\n"));
}

// The index after 200 is 0. Files 200 and 0 plus 198 fillers make 200 entries, and in a folder
// that full the file rotated onto is replaced, so the stale text is gone.
TEST_F(MovaraFileLoggerTest, IndexTwoHundredWrapsToZeroAndReplacesFileZeroInAFullFolder)
{
    storeIndex(200);
    makeFile(200, kLimit + 1);
    makeFile(0, 10, "stale\n");
    fillFolder(200);

    ASSERT_TRUE(logger.saveLogToLogFile(QStringLiteral("new")));
    EXPECT_EQ(storedIndex(), 0);
    EXPECT_EQ(readAll(file(0)), QByteArray("new\n"));
    EXPECT_EQ(modeOf(file(0)), 0600u);
}

// The same wrap with only two entries in the folder keeps the old text: the number of entries
// decides between replacing and appending, not the wrap.
TEST_F(MovaraFileLoggerTest, WrappingWithFewEntriesAppendsToTheOldFileZero)
{
    storeIndex(200);
    makeFile(200, kLimit + 1);
    makeFile(0, 6, "stale\n");

    ASSERT_TRUE(logger.saveLogToLogFile(QStringLiteral("new")));
    EXPECT_EQ(storedIndex(), 0);
    EXPECT_EQ(readAll(file(0)), QByteArray("stale\nnew\n"));
}

TEST_F(MovaraFileLoggerTest, IndexOneNinetyNineWithTwoHundredFilesEndsWithTwoHundredAndOne)
{
    for (int i = 0; i < 199; ++i)
        makeFile(i, 4);
    makeFile(199, kLimit + 1);
    storeIndex(199);
    ASSERT_EQ(entryCount(), 200);

    // File 200 is a new name, so nothing is replaced, and nothing is deleted to make room: the
    // count goes from 200 to 201.
    ASSERT_TRUE(logger.saveLogToLogFile(QStringLiteral("x")));
    EXPECT_EQ(storedIndex(), 200);
    EXPECT_EQ(readAll(file(200)), QByteArray("x\n"));
    EXPECT_EQ(entryCount(), 201);
}

TEST_F(MovaraFileLoggerTest, RotatingOntoAnOldFileWithFewEntriesAppendsToIt)
{
    // fillFolder counts files 5 and 6 and adds 148 others. The line goes into the existing file 6,
    // so the count stays at 150.
    storeIndex(5);
    makeFile(5, kLimit + 100);
    makeFile(6, 4, "old\n");
    fillFolder(150);

    ASSERT_TRUE(logger.saveLogToLogFile(QStringLiteral("x")));
    EXPECT_EQ(storedIndex(), 6);
    EXPECT_EQ(readAll(file(6)), QByteArray("old\nx\n"));
    EXPECT_EQ(entryCount(), 150);
}

TEST_F(MovaraFileLoggerTest, WhatCannotBeWrittenAnswersNo)
{
    // Something that is not a file at the current path.
    ASSERT_TRUE(QDir().mkdir(file(0)));
    EXPECT_FALSE(logger.saveLogToLogFile(QStringLiteral("x")));
    QDir(file(0)).removeRecursively();

    // A link placed at the current path is not followed.
    const QString outside = documents + QStringLiteral("/outside.txt");
    // The target does not exist, so a write that followed the link would create outside.txt; its
    // absence is the proof.
    ASSERT_TRUE(QFile::link(outside, file(0)));
    EXPECT_FALSE(logger.saveLogToLogFile(QStringLiteral("x")));
    EXPECT_FALSE(QFile::exists(outside));
    QFile::remove(file(0));

    // Text with a lone surrogate has no UTF-8 form and is not written altered.
    EXPECT_FALSE(logger.saveLogToLogFile(QString(QChar(0xd800)) + QStringLiteral("x")));
    EXPECT_FALSE(QFile::exists(file(0)));
}

TEST_F(MovaraFileLoggerTest, WithoutADocumentsFolderEveryWriteAnswersNo)
{
    MovaraFileLogger nowhere(QString(), kBase);
    nowhere.initFile();
    EXPECT_FALSE(nowhere.logDirectoryURL());
    EXPECT_FALSE(nowhere.saveLogToLogFile(QStringLiteral("x")));
}

// The write restores the folder and its 0700 mode by itself, so a running process needs no second
// initFile.
TEST_F(MovaraFileLoggerTest, AFolderRemovedWhileRunningIsMadeAgain)
{
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(logger.saveLogToLogFile(QStringLiteral("x")));
    EXPECT_EQ(readAll(file(0)), QByteArray("x\n"));
    EXPECT_EQ(modeOf(folder), 0700u);
}

// Two threads log at once across several rotations: every line must be one
// whole record, none lost or doubled, and no rotation skipped or repeated.
TEST_F(MovaraFileLoggerTest, ConcurrentWritersNeverTearLinesOrRotateTwice)
{
    auto shared = std::make_shared<MovaraFileLogger>(documents, kBase);
    shared->initFile();
    SecurityLogger securityLogger(std::make_shared<MovaraLogger>(shared));

    // 3000 records with 1000 characters of padding come to more than 3,000,000 bytes, enough for
    // the rotations asserted below.
    constexpr int kPerThread = 1500;
    const QString padding(1000, QLatin1Char('p'));
    std::atomic<int> failures{0};
    auto writer = [&](const QString &name) {
        for (int i = 0; i < kPerThread; ++i) {
            // The text before the line feed, such as a/12, identifies the record. The line feed is
            // escaped in the JSON, so it does not split the log line.
            auto event = InputValidationFailureEvent::initWithMessage(
                name + QLatin1Char('/') + QString::number(i) + QLatin1Char('\n') + padding, std::nullopt);
            if (!securityLogger.logEvent(*event))
                ++failures;
        }
    };
    std::thread a(writer, QStringLiteral("a"));
    std::thread b(writer, QStringLiteral("b"));
    a.join();
    b.join();
    EXPECT_EQ(failures.load(), 0);

    const qint64 last = storedIndex();
    ASSERT_GE(last, 2) << "the run should cross several rotations";
    std::set<QString> seen;
    qint64 maxLine = 0;
    for (qint64 index = 0; index <= last; ++index) {
        const QByteArray content = readAll(file(index));
        ASSERT_TRUE(content.endsWith('\n')) << index;
        // Without the final line feed cut off, split would give an empty last piece, which is no
        // JSON object.
        const QList<QByteArray> lines = content.chopped(1).split('\n');
        for (const QByteArray &line : lines) {
            maxLine = std::max<qint64>(maxLine, line.size() + 1);
            const QJsonDocument doc = QJsonDocument::fromJson(line);
            ASSERT_TRUE(doc.isObject()) << "torn line in file " << index;
            const QString message = doc.object().value(QStringLiteral("EventMessage")).toString();
            EXPECT_TRUE(seen.insert(message.section(QLatin1Char('\n'), 0, 0)).second) << "doubled";
        }
    }
    EXPECT_EQ(seen.size(), size_t(2 * kPerThread));
    for (qint64 index = 0; index < last; ++index) {
        const qint64 size = QFileInfo(file(index)).size();
        // A file is left only once it is over the limit, and its last line was added while it was
        // not yet over, so it exceeds the limit by at most one line. A rotation done twice would
        // leave a file that is too small.
        EXPECT_GT(size, kLimit) << index;
        EXPECT_LE(size, kLimit + maxLine) << index;
    }
    EXPECT_FALSE(QFile::exists(file(last + 1)));
}

} // namespace

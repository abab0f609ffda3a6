#include "Quillon/MovaraFileLogger.h"
#include "Quillon/MovaraLogger.h"
#include "Quillon/SecurityEventKinds.h"
#include "Quillon/SecurityLog.h"
#include "Quillon/SecurityLogger.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/Quillon/QuillonTestSupport.h"
#include "tests/support/TempHome.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using namespace quillon;
using quillon::test::readAll;

QByteArray encoded(const SecurityEvent &event)
{
    SecurityRecordEncoder encoder;
    event.encode(encoder);
    return encoder.data();
}

// An event whose encoder refuses it, as a failing JSON encoder would.
class UnencodableEvent : public SecurityEvent
{
public:
    UnencodableEvent()
        : SecurityEvent(QStringLiteral("broken"), QStringLiteral("break"))
    {
    }
    bool encode(SecurityRecordEncoder &, platform::Error *error) const override
    {
        if (error)
            *error = platform::Error::make(QStringLiteral("test"), 1, QStringLiteral("cannot encode"));
        return false;
    }
};

// Records what reaches the file logger.
class RecordingFileLogger : public FileLoggerInterface
{
public:
    void initFile() override { ++initCount; }
    bool saveLogToLogFile(const QString &logString) override
    {
        lines << logString;
        return answer;
    }

    int initCount = 0;
    QStringList lines;
    bool answer = true;
};

class SecurityLogTest : public testing::Test
{
protected:
    void SetUp() override { kova::test::resetAppData(); }

    static QString currentFile()
    {
        const qint64 index = platform::UserDefaults::standard().integerForKey(MovaraFileLogger::logFileIndexKey);
        return platform::AppFolders::documents() + QStringLiteral("/SecurityLogs/")
            + MovaraFileLogger::Constants::logFileName() + QLatin1Char('.') + QString::number(index);
    }
};

TEST_F(SecurityLogTest, LogEventAppendsTheRecordAsOneLineAndKeepsNoReference)
{
    auto event = RequestPermissionEvent::initWithType(4, QStringLiteral("request contact permission to find friends"),
                                                      std::nullopt);
    const QByteArray expected = encoded(*event) + '\n';

    EXPECT_TRUE(SecurityLog::logEvent(event));
    EXPECT_EQ(event.use_count(), 1);
    EXPECT_EQ(readAll(currentFile()), expected);
    EXPECT_TRUE(currentFile().endsWith(QStringLiteral("kova_iOS_security.log.0")));

    EXPECT_TRUE(SecurityLog::logEvent(*event));
    EXPECT_EQ(readAll(currentFile()), expected + expected);
}

TEST_F(SecurityLogTest, AnEventThatCannotBeEncodedWritesNothing)
{
    const UnencodableEvent event;
    EXPECT_FALSE(SecurityLog::logEvent(event));
    EXPECT_FALSE(QFile::exists(currentFile()));
    EXPECT_FALSE(platform::UserDefaults::standard().hasObjectForKey(MovaraFileLogger::logFileIndexKey));
    EXPECT_FALSE(SecurityLog::logEvent(std::shared_ptr<const SecurityEvent>()));
}

TEST_F(SecurityLogTest, LoggerHandsTheRecordTextToItsFileLoggerAndPassesItsAnswerOn)
{
    auto recorder = std::make_shared<RecordingFileLogger>();
    SecurityLogger logger(std::make_shared<MovaraLogger>(recorder));
    auto event = DataEncryptionEvent::initWithMessage(QStringLiteral("a/b"), QStringLiteral("u"));

    EXPECT_TRUE(logger.logEvent(*event));
    recorder->answer = false;
    EXPECT_FALSE(logger.logEvent(*event));
    ASSERT_EQ(recorder->lines.size(), 2);
    EXPECT_EQ(recorder->lines.first().toUtf8(), encoded(*event)); // the line feed is the file logger's

    recorder->lines.clear();
    EXPECT_FALSE(logger.logEvent(UnencodableEvent()));
    EXPECT_TRUE(recorder->lines.isEmpty());
}

TEST_F(SecurityLogTest, TheProcessHasOneLoggerChainOnTheDocumentsFolder)
{
    const auto first = loggerFactory::createLogger();
    EXPECT_EQ(loggerFactory::createLogger(), first);
    const auto fileLogger = std::dynamic_pointer_cast<MovaraFileLogger>(first->logger());
    ASSERT_TRUE(fileLogger);
    EXPECT_EQ(fileLogger->logDirectoryURL(), platform::AppFolders::documents() + QStringLiteral("/SecurityLogs"));
    EXPECT_EQ(SecurityLogger().logger(), first);
}

} // namespace

/*
 * Follows a security event from the static logging call through the logger chain to the log file,
 * and checks that an event refused during encoding leaves neither a file nor a stored index. Some
 * tests use the real file logger on app data that is reset before each test. Others put a
 * recording file logger at the end of the chain, to see which text arrives and how its answer
 * travels back. The factory's chain is shared by the whole process, so it is not rebuilt between
 * tests.
 */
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

#include <functional>

#include <gtest/gtest.h>

namespace {

using namespace quillon;
using quillon::test::readAll;

QByteArray encodedRecord(const SecurityEvent &event)
{
    // Expected text comes from the same encoder the loggers use, so the tests built on it check
    // the transport of a record and not its contents.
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
        // The line is kept before the answer is given, so a refused write can be seen as well.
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
        // Read anew on each call, so the path follows a rotation; without a stored index it is
        // file 0.
        const qint64 index = platform::UserDefaults::standard().integerForKey(MovaraFileLogger::logFileIndexKey);
        return platform::AppFolders::documents() + QStringLiteral("/SecurityLogs/")
            + MovaraFileLogger::Constants::logFileName() + QLatin1Char('.') + QString::number(index);
    }
};

TEST_F(SecurityLogTest, LogEventAppendsTheRecordAsOneLineAndKeepsNoReference)
{
    auto event = RequestPermissionEvent::initWithType(4, QStringLiteral("request contact permission to find friends"),
                                                      std::nullopt);
    const QByteArray expected = encodedRecord(*event) + '\n';

    EXPECT_TRUE(SecurityLog::logEvent(event));
    // The local pointer is still the only owner, so logging has not kept the event alive.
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
    // A null pointer is answered with false and is not dereferenced.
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
    EXPECT_EQ(recorder->lines.first().toUtf8(), encodedRecord(*event)); // the line feed is the file logger's

    // Emptied first, so that a line found afterwards could only come from the event that fails to
    // encode.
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
    // A logger made without arguments joins the factory's chain, so its lines pass through the
    // same file logger as those of the static call.
    EXPECT_EQ(SecurityLogger().logger(), first);
}

// --- A field without a UTF-8 form ---

struct LoneSurrogateCase
{
    const char *name;
    std::function<std::shared_ptr<SecurityEvent>()> make;
};

// Without this the test library would print a failing parameter as raw bytes. It finds the
// function through the type's namespace, so the two must stay together.
void PrintTo(const LoneSurrogateCase &c, std::ostream *os)
{
    *os << c.name;
}

class LoneSurrogateTest : public SecurityLogTest, public testing::WithParamInterface<LoneSurrogateCase>
{
};

// A lone surrogate cannot be written as UTF-8; the record is refused whole
// instead of being written with the character replaced.
TEST_P(LoneSurrogateTest, TheEventIsRefusedAndNothingIsWritten)
{
    const std::shared_ptr<SecurityEvent> event = GetParam().make();

    EXPECT_FALSE(SecurityLog::logEvent(event));
    EXPECT_FALSE(QFile::exists(currentFile()));
    EXPECT_FALSE(platform::UserDefaults::standard().hasObjectForKey(MovaraFileLogger::logFileIndexKey));

    // The real file logger also refuses text with a lone surrogate, so the checks above cannot
    // show who said no. The recorder accepts everything; its empty list proves that the record was
    // refused before it got that far.
    auto recorder = std::make_shared<RecordingFileLogger>();
    EXPECT_FALSE(SecurityLogger(std::make_shared<MovaraLogger>(recorder)).logEvent(*event));
    EXPECT_TRUE(recorder->lines.isEmpty());
}

// In this order the two halves form one character, U+1F3C3, which is four bytes in UTF-8. Alone or
// reversed they have no UTF-8 form.
const QChar kHigh(0xd83c);
const QChar kLow(0xdfc3);

// The defaults are well-formed, so a case can spoil a single field and leave the rest of the
// record writable.
std::shared_ptr<SecurityEvent> permissionEvent(const QString &message, const QString &sourceUser = QStringLiteral("42"))
{
    return RequestPermissionEvent::initWithType(0, message, sourceUser);
}

const LoneSurrogateCase kLoneSurrogateCases[] = {
    {"HighInTheMiddleOfTheMessage", [] { return permissionEvent(QStringLiteral("a") + kHigh + QStringLiteral("b")); }},
    {"HighAtTheEndOfAnAlwaysPresentField",
     [] {
         auto event = permissionEvent(QStringLiteral("m"));
         event->EventTime += kHigh;
         return event;
     }},
    {"LowWithoutHighInTheSession",
     [] {
         auto event = permissionEvent(QStringLiteral("m"));
         event->SessionID = QString(kLow) + QStringLiteral("s");
         return event;
     }},
    {"PairInTheWrongOrderInTheObject",
     [] {
         // Both halves are present, so a check that merely counted them would pass; what matters
         // is that the low one comes first.
         auto event = permissionEvent(QStringLiteral("m"));
         event->Objcet = QString(kLow) + kHigh;
         return event;
     }},
    {"HighAloneAsTheKindsSourceUser", [] { return permissionEvent(QStringLiteral("m"), QString(kHigh)); }},
};

INSTANTIATE_TEST_SUITE_P(Fields, LoneSurrogateTest, testing::ValuesIn(kLoneSurrogateCases),
                         [](const testing::TestParamInfo<LoneSurrogateCase> &info) { return info.param.name; });

} // namespace

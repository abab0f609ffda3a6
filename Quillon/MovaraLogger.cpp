#include "Quillon/MovaraLogger.h"

#include "Quillon/MovaraFileLogger.h"

#include <mutex>

namespace quillon {

MovaraLogger::MovaraLogger(std::shared_ptr<FileLoggerInterface> logger)
    : m_logger(std::move(logger))
{
}

bool MovaraLogger::saveLogToFile(const QString &logString)
{
    return m_logger && m_logger->saveLogToLogFile(logString);
}

bool MovaraLogger::saveUtf8LogToFile(const QByteArray &utf8)
{
    return m_logger && m_logger->saveUtf8LogToLogFile(utf8);
}

std::shared_ptr<MovaraLogger> loggerFactory::createLogger()
{
    // Never destroyed: a terminate or exit handler may still log while
    // static objects are being torn down.
    static std::mutex *mutex = new std::mutex;
    static auto *instance = new std::shared_ptr<MovaraLogger>;

    std::lock_guard lock(*mutex);
    if (!*instance) {
        auto fileLogger = std::make_shared<MovaraFileLogger>();
        auto logger = std::make_shared<MovaraLogger>(fileLogger);
        fileLogger->initFile();
        *instance = std::move(logger);
    }
    return *instance;
}

} // namespace quillon

#pragma once

#include "Quillon/FileLoggerInterface.h"

#include <QString>

#include <memory>

namespace quillon {

// Holds the file logger that the security log writes through.
class MovaraLogger
{
public:
    explicit MovaraLogger(std::shared_ptr<FileLoggerInterface> logger);

    // The logger's saveLogToLogFile() for the same text.
    bool saveLogToFile(const QString &logString);
    // The logger's saveUtf8LogToLogFile() for the same UTF-8 line.
    bool saveUtf8LogToFile(const QByteArray &utf8);

    const std::shared_ptr<FileLoggerInterface> &logger() const { return m_logger; }

private:
    std::shared_ptr<FileLoggerInterface> m_logger;
};

// Builds the process's one MovaraLogger on a MovaraFileLogger.
class loggerFactory
{
public:
    // The same logger on every call; the first call makes it and runs the
    // file logger's initFile(). Safe from any thread.
    static std::shared_ptr<MovaraLogger> createLogger();
};

} // namespace quillon

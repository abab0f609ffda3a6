#pragma once

#include <QString>

namespace quillon {

// Where the log lines go. initFile() runs once, before the first line.
class FileLoggerInterface
{
public:
    virtual ~FileLoggerInterface() = default;

    virtual void initFile() = 0;
    // Appends `logString` and a line feed; true only when the whole line was
    // written.
    virtual bool saveLogToLogFile(const QString &logString) = 0;
};

} // namespace quillon

#pragma once

#include <QByteArray>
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
    // The same for a line given as UTF-8 (an encoded record). By default it
    // is turned into text and handed to saveLogToLogFile(); a logger that
    // writes bytes may take it as it is.
    virtual bool saveUtf8LogToLogFile(const QByteArray &utf8)
    {
        return saveLogToLogFile(QString::fromUtf8(utf8));
    }
};

} // namespace quillon

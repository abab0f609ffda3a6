#pragma once

#include "Quillon/FileLoggerInterface.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillon {

namespace detail {
class AppendFile;
}

// The security log files: "SecurityLogs" in the app's documents folder,
// named <logFileName>.0 to <logFileName>.200. The current number lives in
// the standard user defaults under logFileIndexKey and outlives the process.
//
// Before every write the current file is checked: once it is larger than
// maximumFileSize the index moves on (200 wraps to 0), and when the folder
// already holds 200 entries the file about to be reused is deleted first.
// With fewer entries an old file of the new number is appended to.
//
// Rotation and write run under one process-wide lock, and each line goes to
// the file in a single append, so events logged from several threads at
// once (an exception on a worker thread while the main thread logs a
// permission grant) never tear or interleave lines. A caller waits for the
// lock for at most two seconds; after that it gives up and the line is
// reported as not written. The same thread may log again while it is inside
// the logger (a terminate handler running during a write), which the lock
// allows instead of deadlocking. Nothing here throws.
class MovaraFileLogger : public FileLoggerInterface
{
public:
    struct Constants
    {
        // The main bundle's CFBundleName as text, or "AppName" without one,
        // then "_iOS_security.log". Computed once per process.
        static QString logFileName();
    };

    static constexpr qint64 maximumFileSize = 1'048'576;
    static constexpr int maximumLogFileIndex = 200;
    static inline const QString logFileIndexKey = QStringLiteral("security_logging_file_Index");

    // The app's logger: the platform's documents folder and
    // Constants::logFileName().
    MovaraFileLogger();
    // A logger on another documents folder and file base name (embedding
    // hosts and tests). An empty `documentsFolder` stands for a platform
    // without one: every write then answers false.
    MovaraFileLogger(const QString &documentsFolder, const QString &fileBaseName);

    // The log folder once initFile() found a documents folder.
    const std::optional<QString> &logDirectoryURL() const { return m_logDirectoryURL; }

    // Fixes the log folder and creates it (mode 0700) when nothing is at its
    // path; a failure to create shows up later as failed writes.
    void initFile() override;
    // Rotates when due, then appends the line to the current file, creating
    // it with owner-only access (0600). False, with the reason on the
    // console, when the line could not be written whole.
    bool saveLogToLogFile(const QString &logString) override;
    // The same for a line that is UTF-8 already (an encoded record), written
    // as it is.
    bool saveUtf8LogToLogFile(const QByteArray &utf8) override;

private:
    template <class Work>
    bool underLogLock(Work &&work);
    // Rotates when due, then appends `line` (with its line feed).
    bool appendLine(const QByteArray &line);
    // Rotates when the file of the current index, looked up by its path, is
    // larger than maximumFileSize.
    void rollingIndexIfNeeded();
    // Moves the index on from `index` (200 wraps to 0) and, in a folder of
    // 200 or more entries, deletes the file about to be reused.
    void moveToNextIndex(qint64 index);
    QString logFilePath(qint64 index) const;
    // The current file opened for one append. Its path, in text and in the
    // file system's encoding, is built once per index: most lines go to the
    // same file as the one before.
    void openCurrentFile(std::optional<detail::AppendFile> &file, qint64 index);

    std::optional<QString> m_documentsFolder; // nullopt: the platform's
    QString m_fileBaseName;
    std::optional<QString> m_logDirectoryURL;
    // Kept under the log lock by openCurrentFile().
    qint64 m_pathIndex = -1;
    QString m_path;
    QByteArray m_encodedPath;
};

} // namespace quillon

#include "Quillon/MovaraFileLogger.h"

#include "Quillon/internal/LineAppender.h"
#include "Quillon/internal/LogFileName.h"
#include "Quillon/internal/Logging.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

#include <QFile>

#include <chrono>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon {

namespace {

// The last index; the one after it wraps to 0.
constexpr qint64 kLastIndex = MovaraFileLogger::maximumLogFileIndex;
// From this many entries in the folder on, a rotation deletes the file it
// is about to reuse.
constexpr qint64 kEntriesBeforeReuse = 200;

// How long a caller waits for another thread's write before giving up. A
// write takes well under a millisecond; a lock held this long means the
// holder is stuck, and a crash report must not hang the ending process.
constexpr std::chrono::seconds kLockWait{2};

// One lock for all loggers of the process: they may share a folder and they
// always share the index in the user defaults. Never destroyed, so exit and
// terminate handlers can still use it.
std::recursive_timed_mutex &logLock()
{
    static auto *lock = new std::recursive_timed_mutex;
    return *lock;
}

platform::UserDefaults &defaults()
{
    return platform::UserDefaults::standard();
}

void storeIndex(qint64 index)
{
    defaults().setInteger(index, MovaraFileLogger::logFileIndexKey);
    defaults().synchronize();
}

qint64 currentIndex()
{
    return defaults().integerForKey(MovaraFileLogger::logFileIndexKey);
}

// The number of entries in `folder` (any kind, any name); nullopt when it
// cannot be listed.
std::optional<qint64> countEntries(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return std::nullopt;
    qint64 count = 0;
    while (const dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        ++count;
    }
    ::closedir(dir);
    return count;
}

// Qt strings hold UTF-16 and may carry a lone surrogate, which has no UTF-8
// form; such a line is refused rather than written altered.
bool hasLosslessUtf8(const QString &text)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate()) {
            if (i + 1 >= size || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (c.isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

} // namespace

QString MovaraFileLogger::Constants::logFileName()
{
    static const QString name = detail::logFileNameFor(platform::Bundle::main());
    return name;
}

MovaraFileLogger::MovaraFileLogger()
    : m_fileBaseName(Constants::logFileName())
{
}

MovaraFileLogger::MovaraFileLogger(const QString &documentsFolder, const QString &fileBaseName)
    : m_documentsFolder(documentsFolder)
    , m_fileBaseName(fileBaseName)
{
}

void MovaraFileLogger::initFile()
{
    const QString documents = m_documentsFolder ? *m_documentsFolder : platform::AppFolders::documents();
    if (documents.isEmpty()) {
        qCWarning(lcQuillon) << "no documents folder; security events cannot be logged";
        return;
    }
    m_logDirectoryURL = documents + QStringLiteral("/SecurityLogs");
    m_pathIndex = -1;

    // Only when nothing at all is at the path; a failure shows up as failed writes.
    struct stat info;
    if (::lstat(QFile::encodeName(*m_logDirectoryURL).constData(), &info) != 0)
        platform::AppFolders::ensureFolder(*m_logDirectoryURL);
}

QString MovaraFileLogger::logFilePath(qint64 index) const
{
    return *m_logDirectoryURL + QLatin1Char('/') + m_fileBaseName + QLatin1Char('.') + QString::number(index);
}

void MovaraFileLogger::openCurrentFile(std::optional<detail::AppendFile> &file, qint64 index)
{
    if (index != m_pathIndex || m_path.isEmpty()) {
        m_path = logFilePath(index);
        m_encodedPath = QFile::encodeName(m_path);
        m_pathIndex = index;
    }
    file.emplace(m_path, m_encodedPath, *m_logDirectoryURL);
}

template <class Work>
bool MovaraFileLogger::underLogLock(Work &&work)
{
    try {
        std::unique_lock lock(logLock(), std::defer_lock);
        if (!lock.try_lock_for(kLockWait)) {
            qCWarning(lcQuillon) << "security log busy; event dropped";
            return false;
        }
        if (!m_logDirectoryURL)
            return false;
        return work();
    } catch (...) {
        // Out of memory at worst; the caller only learns that nothing was written.
        return false;
    }
}

bool MovaraFileLogger::saveLogToLogFile(const QString &logString)
{
    return underLogLock([&] {
        if (!hasLosslessUtf8(logString)) {
            // Rotation comes first whatever the line.
            rollingIndexIfNeeded();
            return false;
        }
        QByteArray line = logString.toUtf8();
        line.append('\n');
        return appendLine(line);
    });
}

bool MovaraFileLogger::saveUtf8LogToLogFile(const QByteArray &utf8)
{
    return underLogLock([&] {
        QByteArray line;
        line.reserve(utf8.size() + 1);
        line.append(utf8);
        line.append('\n');
        return appendLine(line);
    });
}

bool MovaraFileLogger::appendLine(const QByteArray &line)
{
    // The rotation check reads the current file's size through the file
    // opened for the write, sparing a second lookup of its path per line.
    const qint64 index = currentIndex();
    std::optional<detail::AppendFile> file;
    openCurrentFile(file, index);
    bool rotated = false;
    if (file->isOpen()) {
        if (file->size() > maximumFileSize) {
            file.reset(); // not written to: the line goes to the next file
            moveToNextIndex(index);
            rotated = true;
        }
    } else {
        // A file that cannot be opened for writing may still be full.
        rollingIndexIfNeeded();
        rotated = currentIndex() != index;
    }
    if (rotated)
        openCurrentFile(file, currentIndex());
    if (!file->isOpen()) {
        qCWarning(lcQuillon) << "cannot open security log" << file->path() << std::strerror(file->openError());
        return false;
    }
    return file->appendAndClose(line);
}

void MovaraFileLogger::rollingIndexIfNeeded()
{
    const qint64 index = currentIndex();

    struct stat info;
    if (::lstat(QFile::encodeName(logFilePath(index)).constData(), &info) != 0)
        return; // most often: nothing written to this number yet
    if (info.st_size <= maximumFileSize)
        return;
    moveToNextIndex(index);
}

void MovaraFileLogger::moveToNextIndex(qint64 index)
{
    storeIndex(index + 1);
    if (currentIndex() > kLastIndex)
        storeIndex(0);

    const std::optional<qint64> entries = countEntries(*m_logDirectoryURL);
    if (!entries || *entries < kEntriesBeforeReuse)
        return;
    // Failure (usually: no such file yet) is of no consequence.
    ::unlink(QFile::encodeName(logFilePath(currentIndex())).constData());
}

} // namespace quillon

#include "Quillon/internal/LineAppender.h"

#include "Quillon/internal/Logging.h"
#include "platform/foundation/AppFolders.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillon::detail {

namespace {

constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW;

int openRetryingInterrupts(const char *path, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Opens the file for appending, creating it when it does not exist yet.
// `created` tells which of the two happened.
int openForAppend(const QByteArray &path, const QString &folder, bool &created)
{
    created = false;
    int fd = openRetryingInterrupts(path.constData(), kAppendFlags);
    if (fd >= 0 || errno != ENOENT)
        return fd;

    for (int attempt = 0; attempt < 2; ++attempt) {
        fd = openRetryingInterrupts(path.constData(), kAppendFlags | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            // Exactly owner read/write, whatever the process's umask.
            ::fchmod(fd, S_IRUSR | S_IWUSR);
            created = true;
            return fd;
        }
        if (errno == EEXIST) // someone created it in the meantime
            return openRetryingInterrupts(path.constData(), kAppendFlags);
        if (errno != ENOENT || attempt > 0 || !platform::AppFolders::ensureFolder(folder))
            return -1;
    }
    return -1;
}

} // namespace

AppendFile::AppendFile(const QString &path, const QString &folder)
    : AppendFile(path, QFile::encodeName(path), folder)
{
}

AppendFile::AppendFile(const QString &path, const QByteArray &encodedPath, const QString &folder)
    : m_path(path)
{
    bool created = false;
    m_fd = openForAppend(encodedPath, folder, created);
    if (m_fd < 0) {
        m_openError = errno;
        return;
    }
    // The size as the descriptor's end: the figure fstat() gives, for less
    // (glibc's fstat() is an fstatat() of an empty path, which the kernel
    // looks up). Writes append whatever the offset.
    if (!created) {
        const off_t end = ::lseek(m_fd, 0, SEEK_END);
        if (end >= 0)
            m_size = end;
    }
}

AppendFile::~AppendFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool AppendFile::appendAndClose(const QByteArray &line)
{
    if (m_fd < 0)
        return false;
    const int fd = m_fd;
    m_fd = -1;

    ssize_t written;
    do {
        written = ::write(fd, line.constData(), static_cast<size_t>(line.size()));
    } while (written < 0 && errno == EINTR);

    bool complete = written == static_cast<ssize_t>(line.size());
    if (!complete) {
        const int writeErrno = written < 0 ? errno : ENOSPC;
        qCWarning(lcQuillon) << "cannot append to security log" << m_path << std::strerror(writeErrno);
        // Leave only whole lines behind: cut the fragment off unless someone
        // else has appended after it. The line started at the size the file
        // had when it was opened: this process appends only under its lock.
        struct stat info;
        if (written > 0 && ::fstat(fd, &info) == 0 && info.st_size == m_size + written
            && ::ftruncate(fd, m_size) != 0) {
            qCWarning(lcQuillon) << "cannot remove a partial line from" << m_path << std::strerror(errno);
        }
    }
    // On Linux the descriptor is released even when close() is interrupted.
    if (::close(fd) != 0 && errno != EINTR && complete) {
        qCWarning(lcQuillon) << "cannot close security log" << m_path << std::strerror(errno);
        complete = false;
    }
    return complete;
}

} // namespace quillon::detail

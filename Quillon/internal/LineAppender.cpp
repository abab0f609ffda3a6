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
int openForAppend(const QByteArray &path, const QString &folder)
{
    int fd = openRetryingInterrupts(path.constData(), kAppendFlags);
    if (fd >= 0 || errno != ENOENT)
        return fd;

    for (int attempt = 0; attempt < 2; ++attempt) {
        fd = openRetryingInterrupts(path.constData(), kAppendFlags | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            // Exactly owner read/write, whatever the process's umask.
            ::fchmod(fd, S_IRUSR | S_IWUSR);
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

bool appendLine(const QString &path, const QByteArray &line, const QString &folder)
{
    const QByteArray nativePath = QFile::encodeName(path);
    const int fd = openForAppend(nativePath, folder);
    if (fd < 0) {
        qCWarning(lcQuillon) << "cannot open security log" << path << std::strerror(errno);
        return false;
    }

    const off_t start = ::lseek(fd, 0, SEEK_END);
    ssize_t written;
    do {
        written = ::write(fd, line.constData(), static_cast<size_t>(line.size()));
    } while (written < 0 && errno == EINTR);

    bool complete = written == static_cast<ssize_t>(line.size());
    if (!complete) {
        const int writeErrno = written < 0 ? errno : ENOSPC;
        qCWarning(lcQuillon) << "cannot append to security log" << path << std::strerror(writeErrno);
        // Leave only whole lines behind: cut the fragment off unless someone
        // else has appended after it.
        struct stat info;
        if (written > 0 && start >= 0 && ::fstat(fd, &info) == 0 && info.st_size == start + written
            && ::ftruncate(fd, start) != 0) {
            qCWarning(lcQuillon) << "cannot remove a partial line from" << path << std::strerror(errno);
        }
    }
    // On Linux the descriptor is released even when close() is interrupted.
    if (::close(fd) != 0 && errno != EINTR && complete) {
        qCWarning(lcQuillon) << "cannot close security log" << path << std::strerror(errno);
        complete = false;
    }
    return complete;
}

} // namespace quillon::detail

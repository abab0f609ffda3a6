/*
 * Stores image bytes as one file per key in a single folder, named by a hash of the key. There is
 * no index: the modification time serves as the time of last use, set by both read() and store()
 * from the caller's clock value. After each store, trim() removes the files used longest ago until
 * the total fits the limit. Listing, clearing and trimming touch only files whose names have the
 * cache's own form.
 */
#include "platform/views/RemoteImageDiskCache.h"

#include "platform/foundation/AppFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace platform::ui {

namespace {

constexpr QFile::Permissions kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
constexpr int kNameLength = 64; // SHA-256 in hex

// Only files this cache names are counted and removed; anything else in the
// folder (a save in progress) is left alone.
bool isCacheFileName(const QString &name)
{
    if (name.size() != kNameLength)
        return false;
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    });
}

QFileInfoList cacheFiles(const QString &folder)
{
    QFileInfoList files;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (isCacheFileName(entry.fileName()) && !entry.isSymLink())
            files << entry;
    }
    return files;
}

} // namespace

QString RemoteImageDiskCache::defaultFolder()
{
    const QString caches = AppFolders::caches();
    // Without this check, an empty base would turn into a path at the root of the file system.
    if (caches.isEmpty())
        return {};
    return caches + QStringLiteral("/RemoteImages");
}

RemoteImageDiskCache::RemoteImageDiskCache(const QString &folder, qint64 limitBytes)
    : m_folder(folder)
    , m_limitBytes(limitBytes)
{
}

QString RemoteImageDiskCache::filePath(const QString &key) const
{
    // The hash gives a name of fixed length without separators, whatever the key holds, and in the
    // lower-case hex form that isCacheFileName() looks for.
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    return m_folder + QLatin1Char('/') + QString::fromLatin1(digest.toHex());
}

std::optional<QByteArray> RemoteImageDiskCache::read(const QString &key, qint64 maxBytes, const QDateTime &now) const
{
    if (!isEnabled())
        return std::nullopt;
    const QString path = filePath(key);
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    // An entry that is oversized or a link is removed as well as refused, so the next lookup is a
    // plain miss.
    if (!info.isFile() || info.isSymLink() || info.size() > maxBytes) {
        QFile::remove(path);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Read one byte past the cap: the file may have grown since it was
    // measured.
    QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes) {
        file.close();
        QFile::remove(path);
        return std::nullopt;
    }
    // Marks the entry as just used, which moves it to the back of the order in trim(). A failure
    // here does not matter to the caller, who still gets the bytes.
    file.setFileTime(now, QFileDevice::FileModificationTime);
    return bytes;
}

bool RemoteImageDiskCache::store(const QString &key, const QByteArray &bytes, const QDateTime &now) const
{
    if (!isEnabled() || !ensureFolder())
        return false;
    const QString path = filePath(key);
    if (!FileProtection::writeFile(path, bytes, FileProtection::Write::Atomic))
        return false;
    QFile file(path);
    // The time must be set before trim() runs, as it decides where the new file stands in the
    // removal order.
    if (file.open(QIODevice::ReadOnly))
        file.setFileTime(now, QFileDevice::FileModificationTime);
    trim();
    return true;
}

void RemoteImageDiskCache::remove(const QString &key) const
{
    if (isEnabled())
        QFile::remove(filePath(key));
}

void RemoteImageDiskCache::clear() const
{
    if (!isEnabled())
        return;
    for (const QFileInfo &file : cacheFiles(m_folder))
        QFile::remove(file.absoluteFilePath());
}

bool RemoteImageDiskCache::ensureFolder() const
{
    if (!AppFolders::ensureFolder(m_folder))
        return false;
    // Owner-only even when the folder was there before.
    return QFile::setPermissions(m_folder, kOwnerFolder);
}

void RemoteImageDiskCache::trim() const
{
    QFileInfoList files = cacheFiles(m_folder);
    qint64 total = 0;
    for (const QFileInfo &file : files)
        total += file.size();
    if (total <= m_limitBytes)
        return;
    // Least recently used first; the name breaks ties so the order is stable.
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const QDateTime at = a.lastModified();
        const QDateTime bt = b.lastModified();
        return at != bt ? at < bt : a.fileName() < b.fileName();
    });
    for (const QFileInfo &file : files) {
        if (total <= m_limitBytes)
            break;
        // The total drops only when a file is really gone, so one that cannot be removed makes the
        // loop go on to the next. With a limit of 100 and files of 40, 30 and 50, oldest first,
        // removing the first leaves 80 and ends the loop.
        if (QFile::remove(file.absoluteFilePath()))
            total -= file.size();
    }
}

} // namespace platform::ui

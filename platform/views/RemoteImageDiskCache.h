#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace platform::ui {

// The remote pictures' bytes on disk, one owner-only file (0600) per
// address in an owner-only folder (0700). A file is named by the SHA-256 of
// the address, never by the address itself, and written atomically, so a
// crash never leaves half a picture under a valid name. The folder is kept
// under limitBytes() by removing the least recently used files (by
// modification time, set on every write and hit).
//
// A value type holding only the folder and the limit: copies may be used from
// worker threads at the same time (each file operation stands alone).
class RemoteImageDiskCache
{
public:
    static constexpr qint64 kDefaultLimitBytes = 50LL * 1024 * 1024;

    // "Library/Caches/RemoteImages" in the app's folders; empty when it
    // cannot be made.
    static QString defaultFolder();

    RemoteImageDiskCache() = default;
    RemoteImageDiskCache(const QString &folder, qint64 limitBytes);

    // An empty folder turns the disk cache off.
    bool isEnabled() const { return !m_folder.isEmpty(); }
    QString folder() const { return m_folder; }
    qint64 limitBytes() const { return m_limitBytes; }

    // The file holding the bytes of the address `key` (its encoded form).
    QString filePath(const QString &key) const;

    // The stored bytes of `key`, touched to `now`; nothing when missing. A
    // file above `maxBytes` is deleted unread.
    std::optional<QByteArray> read(const QString &key, qint64 maxBytes, const QDateTime &now) const;
    // Stores `bytes` for `key` with modification time `now`, then trims the
    // folder to the limit. False when the file could not be written.
    bool store(const QString &key, const QByteArray &bytes, const QDateTime &now) const;
    void remove(const QString &key) const;
    // Removes every stored picture.
    void clear() const;

private:
    bool ensureFolder() const;
    void trim() const;

    QString m_folder;
    qint64 m_limitBytes = kDefaultLimitBytes;
};

} // namespace platform::ui

#pragma once

#include "platform/foundation/Error.h"
#include "platform/views/Image.h"
#include "platform/views/RemoteImageDiskCache.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class HttpSessionManager;
}

namespace platform::ui {

// Pictures named by a web address (avatars, post pictures), for image
// views. Loads through the platform HTTP client: only http and https, with
// no credentials (a URL with user information is refused), no cookies and no
// cache of the client's own. One transfer per address, however many views
// ask for it at once.
//
// Safety of a picture from anywhere: the answer may carry at most
// maxBytes() (checked while it arrives, the transfer is stopped past it);
// its pixel size is read from the header before any decoding and must stay
// within maxPixels(); decoding runs on a worker thread. A picture that fails
// any of these, or does not decode (a truncated file, an HTML page), is an
// error and never an image.
//
// Decoded pictures stay in a memory cache bounded by their decoded bytes
// (cacheLimitBytes()). The bytes of each picture that decoded also go to a
// disk cache (RemoteImageDiskCache, bounded by diskCacheLimitBytes()), so a
// later run finds them without a transfer. A file read back passes the same
// byte, pixel and decoding checks as an answer; one that fails is deleted and
// the picture fetched again. Order: memory, disk (read on a worker thread),
// network. Use from the main thread; completions run there, never inside
// load().
class RemoteImageLoader
{
public:
    static inline const QString kErrorDomain = QStringLiteral("platform.views.remoteImage");
    enum ErrorCode {
        UnsupportedUrl = 1,   // not http or https, no host, or with credentials
        TooManyBytes = 2,
        TooManyPixels = 3,
        NotAnImage = 4,
        Superseded = 5,       // the view asked for another address meanwhile
    };

    using Completion = std::function<void(const Image &image, const std::optional<Error> &error)>;

    RemoteImageLoader();
    ~RemoteImageLoader();
    RemoteImageLoader(const RemoteImageLoader &) = delete;
    RemoteImageLoader &operator=(const RemoteImageLoader &) = delete;

    // The loader of the image views.
    static RemoteImageLoader &shared();

    // Calls `completion` once with the picture or an error, later on the
    // main thread (a cached picture too).
    void load(const QUrl &url, Completion completion);
    // The cached picture of `url`, or a null image.
    Image cachedImage(const QUrl &url) const;

    // True for an http or https address with a host and no user information.
    static bool isLoadableUrl(const QUrl &url);

    qint64 maxBytes() const { return m_maxBytes; }
    void setMaxBytes(qint64 bytes) { m_maxBytes = bytes; }
    qint64 maxPixels() const { return m_maxPixels; }
    void setMaxPixels(qint64 pixels) { m_maxPixels = pixels; }
    qint64 cacheLimitBytes() const;
    void setCacheLimitBytes(qint64 bytes);
    // Decoded bytes held by the cache now.
    qint64 cachedBytes() const;
    // Empties the memory and the disk cache.
    void clearCache();

    // The disk cache's folder (RemoteImageDiskCache::defaultFolder() unless
    // set); an empty folder turns the disk cache off.
    QString diskCacheFolder() const { return m_disk.folder(); }
    void setDiskCacheFolder(const QString &folder);
    qint64 diskCacheLimitBytes() const { return m_disk.limitBytes(); }
    void setDiskCacheLimitBytes(qint64 bytes);
    // The file that holds (or would hold) the bytes of `url`.
    QString diskCacheFilePath(const QUrl &url) const;

    // Transfers started since this loader was made.
    int transfersStarted() const { return m_transfersStarted; }

private:
    struct Pending
    {
        QList<Completion> waiters;
    };

    void finish(const QString &key, const Image &image, const std::optional<Error> &error);
    void readFromDisk(const QUrl &url, const QString &key);
    void fetch(const QUrl &url, const QString &key);
    void decode(const QString &key, const QByteArray &bytes);

    std::shared_ptr<HttpSessionManager> m_session;
    QHash<QString, Pending> m_pending;
    QCache<QString, QImage> m_cache;
    RemoteImageDiskCache m_disk;
    qint64 m_maxBytes = 8 * 1024 * 1024;
    qint64 m_maxPixels = 4096LL * 4096LL;
    int m_transfersStarted = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace platform::ui

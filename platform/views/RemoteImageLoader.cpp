/*
 * Answers a load from decoded pictures in memory, then from bytes on disk, then by a transfer.
 * Callers waiting for one address share an entry in m_pending, keyed by the fully encoded address,
 * from load() until finish() takes it out and queues their completions. The loader's members
 * belong to the main thread: disk reads and decoding run in the global thread pool on copied
 * values, and their results come back through Dispatch::runOnMainThread.
 */
#include "platform/views/RemoteImageLoader.h"

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/network/HttpSessionManager.h"
#include "platform/network/NetworkErrors.h"

#include <QBuffer>
#include <QImageReader>
#include <QThreadPool>

namespace platform::ui {

namespace {

// 32 MiB of decoded pixels, not of received bytes: a 1024 x 1024 picture at 4 bytes a pixel costs
// 4 MiB, so eight of them fit.
constexpr qint64 kDefaultCacheBytes = 32 * 1024 * 1024;

Error loaderError(RemoteImageLoader::ErrorCode code, const QString &description)
{
    return Error::make(RemoteImageLoader::kErrorDomain, code, description);
}

qint64 decodedBytes(const QImage &image)
{
    return std::max<qint64>(1, image.sizeInBytes());
}

// Reads the picture's size from its header, then decodes it, refusing
// anything above `maxPixels`. Runs on a worker thread.
std::pair<QImage, std::optional<Error>> decodeBytes(const QByteArray &bytes, qint64 maxPixels)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // A picture whose header gives no size is refused here, since its pixels could not be checked
    // before decoding.
    if (!size.isValid() || size.isEmpty())
        return {QImage(), loaderError(RemoteImageLoader::NotAnImage, QStringLiteral("Not a picture."))};
    // Widened before multiplying, as 65536 x 65536 overflows an int. By default 4096 x 4096 =
    // 16777216 still passes and 4097 x 4096 does not.
    if (qint64(size.width()) * qint64(size.height()) > maxPixels)
        return {QImage(), loaderError(RemoteImageLoader::TooManyPixels, QStringLiteral("The picture is too large."))};
    QImage image;
    // The size is compared again so that the limit checked on the header also holds for the
    // decoded picture.
    if (!reader.read(&image) || image.isNull() || image.size() != size)
        return {QImage(), loaderError(RemoteImageLoader::NotAnImage, QStringLiteral("The picture does not decode."))};
    return {image, std::nullopt};
}

} // namespace

RemoteImageLoader::RemoteImageLoader()
    : m_session(std::make_shared<HttpSessionManager>())
    , m_disk(RemoteImageDiskCache::defaultFolder(), RemoteImageDiskCache::kDefaultLimitBytes)
{
    // Bytes, not JSON: every 2xx answer comes back as its body.
    m_session->setResponseSerializer(std::make_shared<HttpResponseSerializer>());
    // QCache starts with a limit of 100, which counted in bytes would keep hardly any picture.
    m_cache.setMaxCost(kDefaultCacheBytes);
}

// The callbacks hold m_alive beyond the loader's life and test it on the main thread before
// touching a member, so the loader must be destroyed on that thread. Completions still waiting in
// m_pending are dropped uncalled.
RemoteImageLoader::~RemoteImageLoader()
{
    *m_alive = false;
}

RemoteImageLoader &RemoteImageLoader::shared()
{
    // Never destroyed: views may ask for pictures until the process ends,
    // after static destructors have begun.
    static RemoteImageLoader *loader = new RemoteImageLoader;
    return *loader;
}

bool RemoteImageLoader::isLoadableUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"))
        && !url.host().isEmpty() && url.userInfo().isEmpty();
}

qint64 RemoteImageLoader::cacheLimitBytes() const
{
    return m_cache.maxCost();
}

void RemoteImageLoader::setCacheLimitBytes(qint64 bytes)
{
    m_cache.setMaxCost(bytes);
}

qint64 RemoteImageLoader::cachedBytes() const
{
    return m_cache.totalCost();
}

// Loads under way are not stopped, so a picture that arrives afterwards is cached again.
void RemoteImageLoader::clearCache()
{
    m_cache.clear();
    m_disk.clear();
}

void RemoteImageLoader::setDiskCacheFolder(const QString &folder)
{
    m_disk = RemoteImageDiskCache(folder, m_disk.limitBytes());
}

void RemoteImageLoader::setDiskCacheLimitBytes(qint64 bytes)
{
    m_disk = RemoteImageDiskCache(m_disk.folder(), bytes);
}

QString RemoteImageLoader::diskCacheFilePath(const QUrl &url) const
{
    return m_disk.filePath(url.toString(QUrl::FullyEncoded));
}

Image RemoteImageLoader::cachedImage(const QUrl &url) const
{
    // The cache owns this object and may delete it on a later insert, so the pointer must not be
    // kept. The lookup also marks the picture as recently used.
    const QImage *image = m_cache.object(url.toString(QUrl::FullyEncoded));
    return image ? Image(*image) : Image();
}

void RemoteImageLoader::load(const QUrl &url, Completion completion)
{
    const auto later = [](Completion completion, const Image &image, const std::optional<Error> &error) {
        if (completion)
            Dispatch::runOnMainThread([completion = std::move(completion), image, error] { completion(image, error); });
    };
    if (!isLoadableUrl(url)) {
        later(std::move(completion), Image(), loaderError(UnsupportedUrl, QStringLiteral("Unsupported address.")));
        return;
    }
    const QString key = url.toString(QUrl::FullyEncoded);
    if (const QImage *cached = m_cache.object(key)) {
        later(std::move(completion), Image(*cached), std::nullopt);
        return;
    }
    auto pending = m_pending.find(key);
    if (pending != m_pending.end()) {
        pending->waiters << std::move(completion);
        return;
    }
    // Inserted before the work starts: fetch() calls finish() at once when it gets no task, and
    // finish() needs the entry to answer the waiter.
    m_pending.insert(key, Pending{{std::move(completion)}});
    if (m_disk.isEnabled())
        readFromDisk(url, key);
    else
        fetch(url, key);
}

void RemoteImageLoader::readFromDisk(const QUrl &url, const QString &key)
{
    // The clock is read here, on the main thread, and the time handed over.
    const QDateTime now = Clock::current().currentDateTime();
    // The limits and the disk cache are copied into the task, because the main thread may change
    // the members while the worker runs.
    QThreadPool::globalInstance()->start(
        [this, alive = m_alive, disk = m_disk, url, key, now, maxBytes = m_maxBytes, maxPixels = m_maxPixels] {
            QImage image;
            if (const std::optional<QByteArray> bytes = disk.read(key, maxBytes, now)) {
                auto decoded = decodeBytes(*bytes, maxPixels);
                if (decoded.second)
                    disk.remove(key); // not trusted again: fetched anew below
                else
                    image = std::move(decoded.first);
            }
            Dispatch::runOnMainThread([this, alive, url, key, image = std::move(image)] {
                if (!*alive)
                    return;
                // A null image stands both for no stored file and for one that failed to decode.
                if (image.isNull())
                    return fetch(url, key);
                // QCache takes ownership and at once deletes a picture costing more than the whole
                // limit, so finish() gets `image` and not the cached object. At 4 bytes a pixel a
                // 4096 x 4096 picture costs 64 MiB: it is delivered, but not kept under the
                // default limit.
                m_cache.insert(key, new QImage(image), decodedBytes(image));
                finish(key, Image(image), std::nullopt);
            });
        });
}

void RemoteImageLoader::fetch(const QUrl &url, const QString &key)
{
    HttpRequest request;
    request.url = url;
    ++m_transfersStarted;
    // The handlers are made before dataTask() has returned the task, so they share a holder that
    // is filled afterwards.
    auto task = std::make_shared<HttpTaskPtr>();
    const qint64 maxBytes = m_maxBytes;
    auto tooLarge = std::make_shared<bool>(false);
    *task = m_session->dataTask(
        request, nullptr,
        [task, maxBytes, tooLarge](const Progress &progress) {
            // Stopped as soon as the answer announces or brings too much.
            if ((progress.totalUnitCount > maxBytes || progress.completedUnitCount > maxBytes) && !*tooLarge) {
                *tooLarge = true;
                // The holder may still be empty here; `tooLarge` is set all the same, so the
                // completion handler refuses the answer.
                if (*task)
                    (*task)->cancel();
            }
        },
        [this, alive = m_alive, key, maxBytes, tooLarge, task](const HttpTaskPtr &, const std::optional<HttpResponse> &,
                                                              const QVariant &object,
                                                              const std::optional<Error> &error) {
            task->reset();
            if (!*alive)
                return;
            const QByteArray bytes = object.toByteArray();
            // Tested before `error`, because the cancel above may itself end the transfer with an
            // error and the waiters should hear TooManyBytes. The size test does not depend on a
            // progress report having come.
            if (*tooLarge || bytes.size() > maxBytes)
                return finish(key, Image(), loaderError(TooManyBytes, QStringLiteral("The picture is too large.")));
            if (error)
                return finish(key, Image(), *error);
            decode(key, bytes);
        });
    if (!*task) {
        finish(key, Image(), loaderError(UnsupportedUrl, QStringLiteral("Unsupported address.")));
        return;
    }
    (*task)->resume();
}

void RemoteImageLoader::decode(const QString &key, const QByteArray &bytes)
{
    // The byte limit was checked in fetch(), so only the pixel limit goes along.
    const qint64 maxPixels = m_maxPixels;
    const QDateTime now = Clock::current().currentDateTime();
    QThreadPool::globalInstance()->start([this, alive = m_alive, disk = m_disk, key, bytes, maxPixels, now] {
        auto [image, error] = decodeBytes(bytes, maxPixels);
        // Only bytes that decoded within the limits are kept, as received;
        // stored before the completion so a later run finds them.
        if (!error)
            disk.store(key, bytes, now);
        Dispatch::runOnMainThread([this, alive, key, image = std::move(image), error = std::move(error)] {
            if (!*alive)
                return;
            if (!error)
                m_cache.insert(key, new QImage(image), decodedBytes(image));
            finish(key, error ? Image() : Image(image), error);
        });
    });
}

void RemoteImageLoader::finish(const QString &key, const Image &image, const std::optional<Error> &error)
{
    // Taken out before the completions run, so one that loads the same address again starts a new
    // request or finds the cached picture instead of joining a finished entry. Errors are not
    // remembered: the next load() tries again.
    const Pending pending = m_pending.take(key);
    for (const Completion &completion : pending.waiters) {
        if (completion)
            Dispatch::runOnMainThread([completion, image, error] { completion(image, error); });
    }
}

} // namespace platform::ui

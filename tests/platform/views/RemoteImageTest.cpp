#include "platform/dispatch/ManualClock.h"
#include "platform/network/NetworkErrors.h"
#include "platform/views/ImageView.h"
#include "platform/views/RemoteImageLoader.h"

#include "tests/platform/network/NetworkTestSupport.h"
#include "tests/service/CommunityEndpoints.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace kova::test {
namespace {

using platform::ui::Image;
using platform::ui::ImageView;
using platform::ui::RemoteImageLoader;
using Picture = CommunityEndpoints::Picture;

struct Loaded
{
    int calls = 0;
    Image image;
    std::optional<platform::Error> error;
    RemoteImageLoader::Completion completion()
    {
        return [this](const Image &i, const std::optional<platform::Error> &e) {
            ++calls;
            image = i;
            error = e;
        };
    }
};

QByteArray png(const QColor &color, QSize size = QSize(8, 6))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class RemoteImageTest : public ::testing::Test
{
protected:
    LocalService service;
    TrustLocalService trust{service};
    CommunityEndpoints pictures;
    QTemporaryDir caches;
    RemoteImageLoader loader;

    void SetUp() override
    {
        pictures.install(service);
        // Small caps keep the oversized cases quick.
        loader.setMaxBytes(1024 * 1024);
        loader.setMaxPixels(1000 * 1000);
        // A folder of this test's own; the loader makes it when it first stores.
        loader.setDiskCacheFolder(caches.path() + QStringLiteral("/RemoteImages"));
    }
    void TearDown() override { drainEvents(); }

    QUrl url(const QString &path) const { return QUrl(service.baseUrl() + path); }
    QUrl url(Picture picture) const { return url(CommunityEndpoints::picturePath(picture)); }

    Loaded load(const QUrl &address) { return loadWith(loader, address); }
    Loaded loadWith(RemoteImageLoader &with, const QUrl &address)
    {
        Loaded loaded;
        with.load(address, loaded.completion());
        EXPECT_EQ(loaded.calls, 0) << "never inside load()";
        EXPECT_TRUE(waitUntil([&] { return loaded.calls > 0; }));
        drainEvents();
        EXPECT_EQ(loaded.calls, 1);
        return loaded;
    }
};

struct PictureCase
{
    const char *name;
    Picture picture;
    std::optional<int> errorCode;   // none: the picture loads
};

class RemotePictureTest : public RemoteImageTest, public ::testing::WithParamInterface<PictureCase>
{
};

TEST_P(RemotePictureTest, LoadsAPictureOrFailsWithoutAnImage)
{
    const PictureCase &c = GetParam();
    const Loaded loaded = load(url(c.picture));
    if (!c.errorCode) {
        ASSERT_FALSE(loaded.error) << loaded.error->description.toStdString();
        EXPECT_EQ(loaded.image.bitmap().size(), QSize(60, 40));
        EXPECT_FALSE(loader.cachedImage(url(c.picture)).isNull());
        return;
    }
    ASSERT_TRUE(loaded.error);
    EXPECT_EQ(loaded.error->domain, RemoteImageLoader::kErrorDomain);
    EXPECT_EQ(loaded.error->code, *c.errorCode);
    EXPECT_TRUE(loaded.image.isNull());
    EXPECT_TRUE(loader.cachedImage(url(c.picture)).isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, RemotePictureTest,
    ::testing::Values(PictureCase{"Png", Picture::Png, {}}, PictureCase{"Jpeg", Picture::Jpeg, {}},
                      PictureCase{"Truncated", Picture::Truncated, RemoteImageLoader::NotAnImage},
                      PictureCase{"HugeDimensions", Picture::HugeDimensions, RemoteImageLoader::TooManyPixels},
                      PictureCase{"HugeBytes", Picture::HugeBytes, RemoteImageLoader::TooManyBytes},
                      PictureCase{"HtmlPage", Picture::Html, RemoteImageLoader::NotAnImage}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RemoteImageTest, AMissingPictureFailsWithItsStatus)
{
    const Loaded loaded = load(url("/pictures/none.png"));
    ASSERT_TRUE(loaded.error);
    EXPECT_EQ(loaded.error->domain, platform::NetworkErrors::kResponseSerializationErrorDomain);
}

TEST_F(RemoteImageTest, OnlyHttpAndHttpsWithoutCredentialsAreLoaded)
{
    const QString plain = CommunityEndpoints::picturePath(Picture::Png);
    for (const QString &address :
         {QStringLiteral("ftp://127.0.0.1") + plain, QStringLiteral("file:///etc/hostname"),
          QStringLiteral("javascript:alert(1)"), QStringLiteral("https://user:secret@127.0.0.1:%1").arg(service.port()) + plain,
          QStringLiteral("https:///nohost.png"), QString()}) {
        const Loaded loaded = load(QUrl(address));
        ASSERT_TRUE(loaded.error) << address.toStdString();
        EXPECT_EQ(loaded.error->code, RemoteImageLoader::UnsupportedUrl) << address.toStdString();
    }
    EXPECT_EQ(service.requestCount(), 0);
}

TEST_F(RemoteImageTest, SendsNoCookiesOrCredentials)
{
    ScriptedAnswer answer = ScriptedAnswer::text(png(Qt::green), 200, "image/png");
    answer.headers.insert("Set-Cookie", "session=abc; Path=/");
    service.enqueue("GET", "/cookie.png", answer);
    ASSERT_FALSE(load(url("/cookie.png")).error);
    loader.clearCache();
    ASSERT_FALSE(load(url("/cookie.png")).error);
    ASSERT_EQ(service.requestCount(), 2);
    for (const RecordedRequest &request : service.requests()) {
        EXPECT_TRUE(request.header("cookie").isEmpty());
        EXPECT_TRUE(request.header("authorization").isEmpty());
    }
}

TEST_F(RemoteImageTest, OneTransferServesEveryoneAskingMeanwhile)
{
    ScriptedAnswer held = ScriptedAnswer::text(png(Qt::blue), 200, "image/png");
    held.hold = true;
    service.enqueue("GET", "/shared.png", held);
    Loaded first;
    Loaded second;
    loader.load(url("/shared.png"), first.completion());
    loader.load(url("/shared.png"), second.completion());
    ASSERT_TRUE(waitUntil([&] { return service.requestCount() == 1; }));
    service.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return first.calls == 1 && second.calls == 1; }));
    EXPECT_EQ(first.image.bitmap().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(second.image.bitmap().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(loader.transfersStarted(), 1);

    // Later requests come from the cache.
    EXPECT_FALSE(load(url("/shared.png")).error);
    EXPECT_EQ(service.requestCount(), 1);
}

TEST_F(RemoteImageTest, TheCacheIsBoundedByDecodedBytes)
{
    for (const char *path : {"/c1.png", "/c2.png", "/c3.png"})
        service.enqueue("GET", path, ScriptedAnswer::text(png(Qt::red, QSize(100, 100)), 200, "image/png"));
    // Room for two 100 x 100 pictures of 4 bytes a pixel, not three.
    loader.setCacheLimitBytes(2 * 100 * 100 * 4 + 100);
    for (const char *path : {"/c1.png", "/c2.png", "/c3.png"})
        ASSERT_FALSE(load(url(path)).error);
    EXPECT_LE(loader.cachedBytes(), loader.cacheLimitBytes());
    EXPECT_EQ(loader.cachedBytes(), 2 * 100 * 100 * 4);
    EXPECT_TRUE(loader.cachedImage(url("/c1.png")).isNull()) << "the oldest went";
    EXPECT_FALSE(loader.cachedImage(url("/c3.png")).isNull());
}

// The disk cache, shared by the loaders of successive runs of the program.
class RemoteImageDiskTest : public RemoteImageTest
{
protected:
    // A loader with an empty memory cache on the same folder: the next run.
    std::unique_ptr<RemoteImageLoader> nextRun() const
    {
        auto next = std::make_unique<RemoteImageLoader>();
        next->setMaxBytes(loader.maxBytes());
        next->setMaxPixels(loader.maxPixels());
        next->setDiskCacheFolder(loader.diskCacheFolder());
        next->setDiskCacheLimitBytes(loader.diskCacheLimitBytes());
        return next;
    }
    QStringList files() const { return QDir(loader.diskCacheFolder()).entryList(QDir::Files); }
    static QByteArray contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static int mode(const QString &path)
    {
        struct stat info {};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    }
};

TEST_F(RemoteImageDiskTest, TheNextRunGetsThePictureFromDiskWithoutARequest)
{
    ASSERT_FALSE(load(url(Picture::Png)).error);
    ASSERT_EQ(service.requestCount(), 1);

    auto next = nextRun();
    const Loaded again = loadWith(*next, url(Picture::Png));
    ASSERT_FALSE(again.error) << again.error->description.toStdString();
    EXPECT_EQ(again.image.bitmap().size(), QSize(60, 40));
    EXPECT_FALSE(next->cachedImage(url(Picture::Png)).isNull()) << "a disk hit fills the memory cache";
    EXPECT_EQ(service.requestCount(), 1);
    EXPECT_EQ(next->transfersStarted(), 0);
}

TEST_F(RemoteImageDiskTest, StoresTheBytesAsReceivedOwnerOnlyUnderAHashedName)
{
    ASSERT_FALSE(load(url(Picture::Png)).error);
    ASSERT_TRUE(load(url(Picture::Html)).error);

    const QString path = loader.diskCacheFilePath(url(Picture::Png));
    EXPECT_EQ(files(), QStringList{QFileInfo(path).fileName()}) << "only the picture that decoded is kept";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(QFileInfo(path).fileName()).hasMatch());
    EXPECT_EQ(contents(path), CommunityEndpoints::pictureBytes(Picture::Png));
    EXPECT_EQ(mode(loader.diskCacheFolder()), 0700);
    EXPECT_EQ(mode(path), 0600);
}

struct DamagedFileCase
{
    const char *name;
    Picture stored; // what lies on disk under a good picture's name
};

class RemoteImageDamagedFileTest : public RemoteImageDiskTest, public ::testing::WithParamInterface<DamagedFileCase>
{
};

TEST_P(RemoteImageDamagedFileTest, IsRefusedDeletedAndFetchedAgain)
{
    const QByteArray damaged = CommunityEndpoints::pictureBytes(GetParam().stored);
    const QUrl good = url(Picture::Png);
    const QUrl missing = url("/pictures/none.png");
    write(loader.diskCacheFilePath(good), damaged);
    write(loader.diskCacheFilePath(missing), damaged);

    const Loaded fetched = load(good);
    ASSERT_FALSE(fetched.error) << fetched.error->description.toStdString();
    EXPECT_EQ(fetched.image.bitmap().size(), QSize(60, 40));
    EXPECT_EQ(contents(loader.diskCacheFilePath(good)), CommunityEndpoints::pictureBytes(Picture::Png));

    // With nothing to fetch in its place, the refused file is simply gone.
    EXPECT_TRUE(load(missing).error);
    EXPECT_FALSE(QFileInfo::exists(loader.diskCacheFilePath(missing)));
    EXPECT_EQ(service.requestCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    DamagedFiles, RemoteImageDamagedFileTest,
    ::testing::Values(DamagedFileCase{"Truncated", Picture::Truncated}, DamagedFileCase{"HtmlPage", Picture::Html},
                      DamagedFileCase{"HugeDimensions", Picture::HugeDimensions},
                      DamagedFileCase{"HugeBytes", Picture::HugeBytes}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RemoteImageDiskTest, TheCapRemovesTheLeastRecentlyUsedFiles)
{
    platform::ScopedManualClock time;
    const QByteArray picture = png(Qt::red, QSize(100, 100));
    for (const char *path : {"/a.png", "/b.png", "/c.png"})
        service.enqueue("GET", path, ScriptedAnswer::text(picture, 200, "image/png"));
    // Room for two files, not three.
    loader.setDiskCacheLimitBytes(2 * picture.size() + picture.size() / 2);

    ASSERT_FALSE(load(url("/a.png")).error);
    time.clock.advance(60);
    ASSERT_FALSE(load(url("/b.png")).error);
    time.clock.advance(60);
    auto next = nextRun();
    ASSERT_FALSE(loadWith(*next, url("/a.png")).error) << "a hit makes a the most recent";
    time.clock.advance(60);
    ASSERT_FALSE(loadWith(*next, url("/c.png")).error);

    EXPECT_EQ(service.requestCount(), 3);
    EXPECT_TRUE(QFileInfo::exists(loader.diskCacheFilePath(url("/a.png"))));
    EXPECT_FALSE(QFileInfo::exists(loader.diskCacheFilePath(url("/b.png"))));
    EXPECT_TRUE(QFileInfo::exists(loader.diskCacheFilePath(url("/c.png"))));
}

TEST_F(RemoteImageDiskTest, ClearCacheEmptiesTheFolder)
{
    ASSERT_FALSE(load(url(Picture::Png)).error);
    ASSERT_FALSE(load(url(Picture::Jpeg)).error);
    ASSERT_EQ(files().size(), 2);

    loader.clearCache();
    EXPECT_TRUE(files().isEmpty());
    ASSERT_FALSE(loadWith(*nextRun(), url(Picture::Png)).error);
    EXPECT_EQ(service.requestCount(), 3);
}

// The image views, through the shared loader.
class RemoteImageViewTest : public RemoteImageTest
{
protected:
    Image placeholder{[] {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::gray);
        return image;
    }()};

    void SetUp() override
    {
        RemoteImageTest::SetUp();
        RemoteImageLoader::shared().clearCache();
    }
    void TearDown() override
    {
        service.releaseHeld();
        drainEvents();
        RemoteImageLoader::shared().clearCache();
    }
};

TEST_F(RemoteImageViewTest, AViewGivenAnotherAddressDuringAHeldLoadNeverGetsTheOldPicture)
{
    ScriptedAnswer held = ScriptedAnswer::text(png(Qt::red), 200, "image/png");
    held.hold = true;
    service.enqueue("GET", "/old.png", held);
    service.enqueue("GET", "/new.png", ScriptedAnswer::text(png(Qt::green), 200, "image/png"));

    ImageView view;
    Loaded old;
    view.setImageWithURL(url("/old.png"), placeholder, old.completion());
    EXPECT_EQ(view.image(), placeholder);
    ASSERT_TRUE(waitUntil([&] { return service.requestCount() == 1; }));

    Loaded current;
    view.setImageWithURL(url("/new.png"), placeholder, current.completion());
    ASSERT_TRUE(waitUntil([&] { return current.calls == 1; }));
    EXPECT_EQ(view.image().bitmap().pixelColor(0, 0), QColor(Qt::green));

    service.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return old.calls == 1; }));
    drainEvents();
    ASSERT_TRUE(old.error);
    EXPECT_EQ(old.error->code, RemoteImageLoader::Superseded);
    EXPECT_EQ(view.image().bitmap().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(view.imageURL(), url("/new.png"));
}

TEST_F(RemoteImageViewTest, AFailureKeepsThePlaceholderAndAPlainImageWins)
{
    ImageView view;
    Loaded failed;
    view.setImageWithURL(url(Picture::Html), placeholder, failed.completion());
    ASSERT_TRUE(waitUntil([&] { return failed.calls == 1; }));
    EXPECT_TRUE(failed.error);
    EXPECT_EQ(view.image(), placeholder);

    ScriptedAnswer held = ScriptedAnswer::text(png(Qt::red), 200, "image/png");
    held.hold = true;
    service.enqueue("GET", "/late.png", held);
    Loaded late;
    view.setImageWithURL(url("/late.png"), placeholder, late.completion());
    ASSERT_TRUE(waitUntil([&] { return service.requestCount() == 2; }));
    view.setImage(Image());
    service.releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return late.calls == 1; }));
    EXPECT_TRUE(view.image().isNull()) << "the late picture does not replace the image set since";
}

TEST_F(RemoteImageViewTest, ACachedPictureShowsAtOnce)
{
    ImageView first;
    Loaded loaded;
    first.setImageWithURL(url(Picture::Png), placeholder, loaded.completion());
    ASSERT_TRUE(waitUntil([&] { return loaded.calls == 1; }));
    ImageView second;
    second.setImageWithURL(url(Picture::Png), placeholder);
    EXPECT_EQ(second.image().bitmap().size(), QSize(60, 40));
    drainEvents();
    EXPECT_EQ(service.requestCount(), 1);
}

TEST_F(RemoteImageViewTest, AViewDestroyedDuringALoadIsLeftAlone)
{
    ScriptedAnswer held = ScriptedAnswer::text(png(Qt::red), 200, "image/png");
    held.hold = true;
    service.enqueue("GET", "/gone.png", held);
    Loaded loaded;
    {
        ImageView view;
        view.setImageWithURL(url("/gone.png"), placeholder, loaded.completion());
        ASSERT_TRUE(waitUntil([&] { return service.requestCount() == 1; }));
    }
    service.releaseHeld();
    ASSERT_TRUE(waitUntil([] { return RemoteImageLoader::shared().cachedBytes() > 0; }));
    drainEvents();
    EXPECT_EQ(loaded.calls, 0);
}

} // namespace
} // namespace kova::test

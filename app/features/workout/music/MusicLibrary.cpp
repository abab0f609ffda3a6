/*
 * Converts the platform media library's songs and groups into the app's own items and collections,
 * and finds cover pictures lying beside the song files. The playlist, album and artist lists go
 * through named(), which drops unusable groups and builds a new collection for each of the others
 * by way of toCollection() and toItem(). The scan and its state belong to the shared default
 * library; the functions here keep nothing between calls. loadArtworkForItem() runs the blocking
 * artworkForItem() on a pool thread and brings the result back to the main thread.
 */
#include "app/features/workout/music/MusicLibrary.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/media/MediaLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QThreadPool>

namespace {

using platform::media::MediaLibrary;

MPMediaItem toItem(const platform::media::MediaItem &source)
{
    MPMediaItem item;
    item.persistentID = source.persistentID;
    item.title = source.title;
    item.artist = source.artist;
    item.albumTitle = source.albumTitle;
    item.assetURL = source.assetURL;
    // The library says 0 for a length it could not read.
    if (source.playbackDuration > 0)
        item.playbackDuration = source.playbackDuration;
    return item;
}

MPMediaItemCollectionPtr toCollection(const QList<platform::media::MediaItem> &items)
{
    auto collection = std::make_shared<MPMediaItemCollection>();
    for (const auto &item : items)
        collection->items.append(toItem(item));
    return collection;
}

// nameOf is called before the group is tested for songs, so it must cope with an empty group; the
// album and artist versions do so by checking representativeItem(). Groups keep the order in which
// the library gave them.
template <typename Group, typename NameOf>
QList<MusicLibrary::NamedCollection> named(const QList<Group> &groups, NameOf nameOf)
{
    QList<MusicLibrary::NamedCollection> result;
    for (const Group &group : groups) {
        const QString name = nameOf(group);
        if (group.items.isEmpty() || name.isEmpty())
            continue;
        result.append({name, toCollection(group.items)});
    }
    return result;
}

} // namespace

namespace MusicLibrary {

void readInBackground(std::function<void()> changed)
{
    MediaLibrary::defaultMediaLibrary().scanInBackground(std::move(changed));
}

bool isRead()
{
    return MediaLibrary::defaultMediaLibrary().isScanned();
}

QList<NamedCollection> playlists(Reading reading)
{
    return named(MediaLibrary::defaultMediaLibrary().playlists(reading),
                 [](const platform::media::MediaPlaylist &playlist) { return playlist.name; });
}

QList<NamedCollection> albums(Reading reading)
{
    // An album's name is the album title of its representative item. Without such an item the name
    // is empty, and named() leaves the album out.
    return named(MediaLibrary::defaultMediaLibrary().albums(reading), [](const platform::media::MediaItemCollection &album) {
        return album.representativeItem() ? album.representativeItem()->albumTitle : QString();
    });
}

QList<NamedCollection> artists(Reading reading)
{
    return named(MediaLibrary::defaultMediaLibrary().artists(reading), [](const platform::media::MediaItemCollection &artist) {
        return artist.representativeItem() ? artist.representativeItem()->artist : QString();
    });
}

MPMediaItemCollectionPtr allSongs()
{
    const QList<platform::media::MediaItem> songs = MediaLibrary::defaultMediaLibrary().songs();
    // Null instead of an empty collection, so that a caller can tell "no songs" by testing the
    // pointer alone.
    return songs.isEmpty() ? nullptr : toCollection(songs);
}

platform::ui::Image artworkForItem(const MPMediaItem &item)
{
    constexpr int kArtworkPixels = 64 * 2; // 64 points at double density
    if (!item.assetURL.isLocalFile())
        return {};
    const QDir folder = QFileInfo(item.assetURL.toLocalFile()).absoluteDir();
    // The folder is listed once and searched once per base name. The base names are the outer
    // loop, so their order decides, not the folder's: with front.png and Cover.JPG present,
    // Cover.JPG is tried first.
    const QStringList entries = folder.entryList(QDir::Files | QDir::Readable);
    for (const QString &base : {QStringLiteral("cover"), QStringLiteral("folder"), QStringLiteral("front")}) {
        for (const QString &entry : entries) {
            // Made from the bare file name just to split it. completeBaseName() runs up to the
            // last dot, so "cover.old.jpg" gives "cover.old" and does not match.
            const QFileInfo info(entry);
            const QString suffix = info.suffix().toLower();
            if (info.completeBaseName().compare(base, Qt::CaseInsensitive) != 0
                || (suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg") && suffix != QLatin1String("png")))
                continue;
            QImageReader reader(folder.filePath(entry));
            // A picture of any size is read only at the size shown.
            const QSize size = reader.size();
            // The longer side becomes 128 pixels: 1000 x 500 is read as 128 x 64, which is 64 x 32
            // points at the ratio of 2.0. A smaller picture is enlarged the same way. When the
            // size can't be told beforehand, the picture is read unscaled.
            if (size.isValid())
                reader.setScaledSize(size.scaled(kArtworkPixels, kArtworkPixels, Qt::KeepAspectRatio));
            // A file that fails to decode gives a null image, and the search goes on with the next
            // match.
            QImage image = reader.read();
            if (!image.isNull())
                return platform::ui::Image(std::move(image), 2.0);
        }
    }
    return {};
}

void loadArtworkForItem(const MPMediaItem &item, std::function<void(const platform::ui::Image &)> done)
{
    // The task captures its own item, so the caller's may go away at once. `done` is called with a
    // null image too when no picture is found.
    QThreadPool::globalInstance()->start([item, done = std::move(done)] {
        platform::ui::Image artwork = artworkForItem(item);
        platform::Dispatch::runOnMainThread([artwork = std::move(artwork), done] { done(artwork); });
    });
}

} // namespace MusicLibrary

/*
 * Scans a music folder into songs and playlists and answers sorted or grouped queries from the
 * result. A waiting query scans on its caller's thread; scanInBackground() uses a thread that adds
 * batches to m_songsSoFar and posts notices to the main thread. Either way the finished result
 * lands in m_contents, which later queries use until forgetScan() drops it. m_mutex guards this
 * shared state, and m_generation tells a background scan that its folder setting has been
 * replaced.
 */
#include "platform/media/MediaLibrary.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/media/PlaylistFile.h"
#include "platform/media/TagReader.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QMutexLocker>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <climits>
#include <map>

namespace platform::media {
namespace {

// Bounds on one scan, so a huge or looping folder cannot stall the app.
constexpr int kMaxSongs = 100000;
constexpr int kMaxPlaylists = 1000;
// Songs a background scan reads before it shows them.
constexpr int kSongsPerBatch = 100;

std::atomic<int> &authorizationState()
{
    static std::atomic<int> status{MediaLibraryAuthorizationStatusAuthorized};
    return status;
}

// Packs the first eight digest bytes, most significant first. Unlike Qt's seeded hashes, the
// digest is the same in every process; moving or renaming the file changes the id.
quint64 persistentIdForPath(const QString &canonicalPath)
{
    const QByteArray digest = QCryptographicHash::hash(canonicalPath.toUtf8(), QCryptographicHash::Sha1);
    quint64 id = 0;
    for (int i = 0; i < 8; ++i)
        id = (id << 8) | quint8(digest.at(i));
    return id == 0 ? 1 : id; // 0 means "no item"
}

MediaItem itemForFile(const QString &canonicalPath)
{
    const AudioTags tags = readAudioTags(canonicalPath);
    MediaItem item;
    item.persistentID = persistentIdForPath(canonicalPath);
    item.title = tags.title;
    item.artist = tags.artist;
    item.albumTitle = tags.albumTitle;
    item.albumArtist = tags.albumArtist;
    item.albumTrackNumber = tags.trackNumber;
    item.playbackDuration = tags.durationSeconds;
    item.assetURL = QUrl::fromLocalFile(canonicalPath);
    return item;
}

int compareText(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// Ties fall to the file path so every order is stable from scan to scan.
bool byTitle(const MediaItem &a, const MediaItem &b)
{
    if (const int c = compareText(a.title, b.title))
        return c < 0;
    return a.assetURL.path() < b.assetURL.path();
}

// Unknown track numbers (0) go after the numbered tracks.
bool byTrack(const MediaItem &a, const MediaItem &b)
{
    // Tracks 0, 2, 1 therefore sort as 1, 2, 0.
    const int ta = a.albumTrackNumber > 0 ? a.albumTrackNumber : INT_MAX;
    const int tb = b.albumTrackNumber > 0 ? b.albumTrackNumber : INT_MAX;
    if (ta != tb)
        return ta < tb;
    return byTitle(a, b);
}

bool byAlbumThenTrack(const MediaItem &a, const MediaItem &b)
{
    // An empty title compares lowest, so an artist's songs without an album come first.
    if (const int c = compareText(a.albumTitle, b.albumTitle))
        return c < 0;
    return byTrack(a, b);
}

QString folderOf(const MediaItem &item)
{
    return QFileInfo(item.assetURL.toLocalFile()).absolutePath();
}

// Groups `songs` by `key`, sorts the items of each group with `itemOrder`
// and the groups by the group's `name`.
template<typename Key, typename Name, typename Order>
QList<MediaItemCollection> group(const QList<MediaItem> &songs, Key key, Name name, Order itemOrder)
{
    // The ordered map gives groups a fixed sequence by key, which the stable sort below keeps for
    // groups whose names compare equal.
    std::map<QString, MediaItemCollection> groups;
    for (const MediaItem &song : songs)
        groups[key(song)].items.append(song);
    QList<MediaItemCollection> out;
    out.reserve(qsizetype(groups.size()));
    for (auto &[groupKey, collection] : groups) {
        std::sort(collection.items.begin(), collection.items.end(), itemOrder);
        out.append(std::move(collection));
    }
    // Each group has at least one song, so first() is valid. Items are sorted before this, so the
    // group is named after the song that leads it.
    std::stable_sort(out.begin(), out.end(), [&](const MediaItemCollection &a, const MediaItemCollection &b) {
        return compareText(name(a.items.first()), name(b.items.first())) < 0;
    });
    return out;
}

} // namespace

MediaLibrary &MediaLibrary::defaultMediaLibrary()
{
    static MediaLibrary library(QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
    return library;
}

MediaLibrary::MediaLibrary(const QString &musicFolder)
    : m_musicFolder(musicFolder)
{
}

MediaLibrary::~MediaLibrary()
{
    // Set before the join so that a running scan stops at its next batch check; a thread still
    // joinable at destruction would terminate the process.
    m_ending = true;
    if (m_scanThread.joinable())
        m_scanThread.join();
}

QString MediaLibrary::musicFolder() const
{
    QMutexLocker lock(&m_mutex);
    return m_musicFolder;
}

void MediaLibrary::setMusicFolder(const QString &folder)
{
    QMutexLocker lock(&m_mutex);
    m_musicFolder = folder;
    forgetScan();
}

void MediaLibrary::reload()
{
    QMutexLocker lock(&m_mutex);
    forgetScan();
}

void MediaLibrary::forgetScan()
{
    m_contents.reset();
    m_songsSoFar.clear();
    // A scan under way belongs to the old setting: it stops at its next
    // batch, and its observers hear of it a last time (isScanned() false).
    ++m_generation;
    // Clearing m_scanning allows a new scan to be requested while the old thread is still winding
    // down; scanInBackground() joins that thread before starting another.
    if (m_scanning) {
        m_scanning = false;
        tellObservers(true);
    }
}

MediaLibrary::Contents MediaLibrary::scan(const QString &folder,
                                          const std::function<bool(const QList<MediaItem> &)> &batchRead)
{
    // Works on locals alone, so a background scan can read files without holding m_mutex.
    // Playlists are only collected during the walk and resolved after it, when every song of the
    // folder is known.
    Contents scanned;
    QHash<QString, qsizetype> songByPath;
    QStringList playlistFiles;
    qsizetype shown = 0;
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
        QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot | QDir::Readable, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QFileInfo info = it.fileInfo();
            if (isPlaylistFileName(path)) {
                if (playlistFiles.size() < kMaxPlaylists)
                    playlistFiles.append(path);
                continue;
            }
            // Past the song limit the walk goes on, because playlists may still turn up.
            if (!isAudioFileName(path) || scanned.songs.size() >= kMaxSongs)
                continue;
            // The canonical path is empty for a link whose target is gone.
            const QString canonical = info.canonicalFilePath();
            if (canonical.isEmpty() || songByPath.contains(canonical))
                continue; // a link to a song already listed
            songByPath.insert(canonical, scanned.songs.size());
            scanned.songs.append(itemForFile(canonical));
            // With 250 songs the walk hands over two batches of 100, and the call after the loop
            // delivers the remaining 50.
            if (batchRead && scanned.songs.size() - shown >= kSongsPerBatch) {
                if (!batchRead(scanned.songs.mid(shown)))
                    return {};
                shown = scanned.songs.size();
            }
        }
    }
    if (batchRead && scanned.songs.size() > shown && !batchRead(scanned.songs.mid(shown)))
        return {};

    // A playlist may name songs outside the folder; those are read once too.
    QHash<QString, MediaItem> outside;
    for (const QString &file : std::as_const(playlistFiles)) {
        MediaPlaylist playlist;
        // Only the last suffix goes: "mix.2.m3u" is named "mix.2".
        playlist.name = QFileInfo(file).completeBaseName();
        // A song listed twice stays twice in the playlist. Songs from outside the folder appear in
        // their playlists but are not added to the song list.
        for (const QString &path : readPlaylistFile(file)) {
            if (const auto found = songByPath.constFind(path); found != songByPath.constEnd()) {
                playlist.items.append(scanned.songs.at(*found));
            } else {
                auto known = outside.find(path);
                if (known == outside.end())
                    known = outside.insert(path, itemForFile(path));
                playlist.items.append(*known);
            }
        }
        scanned.playlists.append(std::move(playlist));
    }

    // Sorting has to wait until here: songByPath holds positions in the unsorted list, and the
    // playlists above are resolved through them.
    std::sort(scanned.songs.begin(), scanned.songs.end(), byTitle);
    std::stable_sort(scanned.playlists.begin(), scanned.playlists.end(),
                     [](const MediaPlaylist &a, const MediaPlaylist &b) { return compareText(a.name, b.name) < 0; });
    return scanned;
}

const MediaLibrary::Contents &MediaLibrary::contents()
{
    // An empty result counts as scanned too, so an empty folder is not walked again on each query.
    // The returned reference holds only while the caller keeps the mutex.
    if (!m_contents)
        m_contents = scan(m_musicFolder, {});
    return *m_contents;
}

void MediaLibrary::scanInBackground(std::function<void()> changed)
{
    QMutexLocker lock(&m_mutex);
    if (m_contents) {
        if (changed)
            Dispatch::runOnMainThread(std::move(changed));
        return;
    }
    // Registered before the check for a running scan, so a caller that arrives midway still hears
    // of the remaining batches and the end.
    if (changed)
        m_observers.append(std::move(changed));
    if (m_scanning)
        return;
    m_scanning = true;
    // The thread of an earlier scan has ended or is about to (it found its
    // generation gone); one scan thread at a time.
    if (m_scanThread.joinable()) {
        // The old thread needs m_mutex to see that its generation has gone; joining it with the
        // lock held would deadlock.
        lock.unlock();
        m_scanThread.join();
        lock.relock();
    }
    // Folder and generation are copied together under the lock, so they describe the same setting
    // even if it changes right afterwards.
    m_scanThread = std::thread([this, folder = m_musicFolder, generation = m_generation] {
        scanOnThread(folder, generation);
    });
}

void MediaLibrary::scanOnThread(QString folder, quint64 generation)
{
    // The lock is taken per batch, not while tags are being read, so queries can get in between.
    Contents scanned = scan(folder, [this, generation](const QList<MediaItem> &batch) {
        QMutexLocker lock(&m_mutex);
        if (m_ending || m_generation != generation)
            return false;
        m_songsSoFar += batch;
        tellObservers(false);
        return true;
    });
    QMutexLocker lock(&m_mutex);
    // Checked again because a reload can arrive after the last batch, for instance while playlists
    // are being read.
    if (m_ending || m_generation != generation)
        return;
    // A waiting query may have finished its own scan meanwhile; that result stays.
    if (!m_contents)
        m_contents = std::move(scanned);
    m_songsSoFar.clear();
    m_scanning = false;
    // Posted last, once m_contents is set and m_scanning cleared, so observers find the library
    // scanned.
    tellObservers(true);
}

void MediaLibrary::tellObservers(bool last)
{
    // Batches read while the main thread has not yet heard of the last one
    // are told with it: one look at what has come, not one per batch.
    if (!last) {
        // If three batches arrive before the main thread gets to run, they cause one notice, not
        // three.
        if (m_batchToldPending)
            return;
        m_batchToldPending = true;
        Dispatch::runOnMainThread([this, alive = std::weak_ptr<bool>(m_alive)] {
            if (alive.expired())
                return; // the library has gone (it lives on the main thread)
            QList<std::function<void()>> observers;
            {
                QMutexLocker lock(&m_mutex);
                m_batchToldPending = false;
                // Observers are copied and called after the lock is released, because they may
                // query the library and m_mutex is not recursive.
                observers = m_observers;
            }
            for (const auto &observer : observers)
                observer();
        });
        return;
    }
    // The list is emptied as the final notices are posted, so each observer gets just one. These
    // calls do not touch the library and need no m_alive check.
    const QList<std::function<void()>> observers = m_observers;
    m_observers.clear();
    for (const auto &observer : observers)
        Dispatch::runOnMainThread(observer);
}

bool MediaLibrary::isScanned() const
{
    QMutexLocker lock(&m_mutex);
    return m_contents.has_value();
}

QList<MediaItem> MediaLibrary::songsFor(Reading reading)
{
    if (reading == Reading::WaitForScan || m_contents)
        return contents().songs;
    QList<MediaItem> songs = m_songsSoFar;
    // Sorts a copy; m_songsSoFar stays in reading order. Before any scan has begun the answer is
    // simply empty.
    std::sort(songs.begin(), songs.end(), byTitle);
    return songs;
}

bool MediaLibrary::authorized() const
{
    return authorizationStatus() == MediaLibraryAuthorizationStatusAuthorized;
}

QList<MediaItem> MediaLibrary::songs(Reading reading)
{
    // Tested before anything else, so a query without authorisation does not start a scan.
    if (!authorized())
        return {};
    QMutexLocker lock(&m_mutex);
    return songsFor(reading);
}

QList<MediaItemCollection> MediaLibrary::albums(Reading reading)
{
    if (!authorized())
        return {};
    QMutexLocker lock(&m_mutex);
    return group(
        songsFor(reading),
        [](const MediaItem &song) {
            if (song.albumTitle.isEmpty())
                return QString();
            // Without an album artist, equal titles in two folders stay two albums. The \x01
            // prefix keeps folder keys apart from artist names, and the NUL keeps title "AB" with
            // artist "C" apart from "A" with "BC".
            const QString artist = song.albumArtist.isEmpty() ? QLatin1String("\x01") + folderOf(song)
                                                              : song.albumArtist.toCaseFolded();
            return song.albumTitle.toCaseFolded() + QChar(0) + artist;
        },
        [](const MediaItem &song) { return song.albumTitle; }, byTrack);
}

QList<MediaItemCollection> MediaLibrary::artists(Reading reading)
{
    if (!authorized())
        return {};
    QMutexLocker lock(&m_mutex);
    // Case folding puts "ABBA" and "Abba" in one group.
    return group(
        songsFor(reading), [](const MediaItem &song) { return song.artist.toCaseFolded(); },
        [](const MediaItem &song) { return song.artist; }, byAlbumThenTrack);
}

QList<MediaPlaylist> MediaLibrary::playlists(Reading reading)
{
    if (!authorized())
        return {};
    QMutexLocker lock(&m_mutex);
    // Returns early because contents() would start a scan and make the caller wait.
    if (reading == Reading::SoFar && !m_contents)
        return {};
    return contents().playlists;
}

int MediaLibrary::authorizationStatus()
{
    return authorizationState().load();
}

void MediaLibrary::setAuthorizationStatus(int status)
{
    authorizationState().store(status);
}

void MediaLibrary::requestAuthorization(std::function<void(int status)> handler)
{
    int expected = MediaLibraryAuthorizationStatusNotDetermined;
    // Exchanges only if the status is still undetermined, in one atomic step, so a denied or
    // restricted status is left as it is.
    authorizationState().compare_exchange_strong(expected, MediaLibraryAuthorizationStatusAuthorized);
    if (!handler)
        return;
    // The status is read when the handler runs, so a change made in between is what it receives.
    Dispatch::runOnMainThread([handler = std::move(handler)] { handler(authorizationStatus()); });
}

} // namespace platform::media

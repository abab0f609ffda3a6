#pragma once

#include "platform/media/MediaItem.h"

#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace platform::media {

// Authorisation to read the user's media library, numbered as the phone
// numbers it.
enum MediaLibraryAuthorizationStatus : int {
    MediaLibraryAuthorizationStatusNotDetermined = 0,
    MediaLibraryAuthorizationStatusDenied = 1,
    MediaLibraryAuthorizationStatusRestricted = 2,
    MediaLibraryAuthorizationStatusAuthorized = 3,
};

// The user's music: the audio files and .m3u/.m3u8 playlists under a music
// folder (by default the desktop's music folder), scanned on first use and
// again after reload(). Hidden files are skipped and folder links are not
// followed. Without authorisation every query is empty. Thread-safe.
//
// A scan reads every song's tags, which for a large folder takes long: the
// main thread starts one with scanInBackground() and asks what has been read
// so far (Reading::SoFar), never waiting. A query that waits for the scan
// (Reading::WaitForScan) scans on its own thread when none is done.
class MediaLibrary
{
public:
    enum class Reading { WaitForScan, SoFar };

    // The library of the desktop's music folder.
    static MediaLibrary &defaultMediaLibrary();

    explicit MediaLibrary(const QString &musicFolder);
    ~MediaLibrary();
    MediaLibrary(const MediaLibrary &) = delete;
    MediaLibrary &operator=(const MediaLibrary &) = delete;

    QString musicFolder() const;
    // Points the library elsewhere (tests use a temporary folder); the next
    // query scans it.
    void setMusicFolder(const QString &folder);
    // Forgets the last scan so the next query sees the folder as it is now.
    void reload();

    // Starts a scan on a thread of the library's own unless the folder is
    // scanned or a scan is under way. `changed` (optional) runs on the main
    // thread each time more songs have been read and once more when the scan
    // has ended, isScanned() then being true (or after a reload or a new
    // folder cut it short: isScanned() false, and nothing more comes). A
    // caller that may go away meanwhile guards `changed` itself.
    void scanInBackground(std::function<void()> changed = {});
    // The folder's scan has ended (since the last reload or new folder).
    bool isScanned() const;

    // With Reading::SoFar the queries answer at once from the songs a scan
    // under way has read so far (playlists only once it has ended).
    //
    // Every song, by title.
    QList<MediaItem> songs(Reading reading = Reading::WaitForScan);
    // Songs grouped by album (title and album artist, or folder when the songs
    // name no album artist), ordered by album title; each album in track
    // order. Songs without album form a group with an empty album title.
    QList<MediaItemCollection> albums(Reading reading = Reading::WaitForScan);
    // Songs grouped by artist, ordered by artist; each artist's songs by
    // album, then track. Songs without artist form a group of their own.
    QList<MediaItemCollection> artists(Reading reading = Reading::WaitForScan);
    // Playlists by name, their songs in the playlist's order.
    QList<MediaPlaylist> playlists(Reading reading = Reading::WaitForScan);

    // Process-wide, as on the phone. The desktop asks nobody: the status is
    // authorised unless a test sets another.
    static int authorizationStatus();
    static void setAuthorizationStatus(int status);
    // A status not yet determined becomes authorised; `handler` (optional)
    // then receives the status on the main thread, later, never inline.
    static void requestAuthorization(std::function<void(int status)> handler = {});

private:
    struct Contents
    {
        QList<MediaItem> songs;
        QList<MediaPlaylist> playlists;
    };
    // Reads `folder`, handing each batch of songs read to `batchRead`, which
    // answers false to stop the scan.
    static Contents scan(const QString &folder, const std::function<bool(const QList<MediaItem> &)> &batchRead);
    const Contents &contents(); // scans when needed; call with m_mutex held
    // The songs a query with `reading` answers from; call with m_mutex held.
    QList<MediaItem> songsFor(Reading reading);
    void forgetScan(); // call with m_mutex held
    void scanOnThread(QString folder, quint64 generation);
    void tellObservers(bool last); // call with m_mutex held
    bool authorized() const;

    mutable QMutex m_mutex;
    QString m_musicFolder;
    std::optional<Contents> m_contents;
    // The scan in the background: what it read so far, who waits for it,
    // and which folder setting it belongs to (a reload starts a new one).
    QList<MediaItem> m_songsSoFar;
    QList<std::function<void()>> m_observers;
    bool m_scanning = false;
    bool m_batchToldPending = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    quint64 m_generation = 0;
    std::atomic<bool> m_ending{false};
    std::thread m_scanThread;
};

} // namespace platform::media

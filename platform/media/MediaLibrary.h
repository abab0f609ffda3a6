#pragma once

#include "platform/media/MediaItem.h"

#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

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
// followed. Without authorisation every query is empty. Thread-safe; a scan
// runs on the thread of the query that needs it.
class MediaLibrary
{
public:
    // The library of the desktop's music folder.
    static MediaLibrary &defaultMediaLibrary();

    explicit MediaLibrary(const QString &musicFolder);

    QString musicFolder() const;
    // Points the library elsewhere (tests use a temporary folder); the next
    // query scans it.
    void setMusicFolder(const QString &folder);
    // Forgets the last scan so the next query sees the folder as it is now.
    void reload();

    // Every song, by title.
    QList<MediaItem> songs();
    // Songs grouped by album (title and album artist, or folder when the songs
    // name no album artist), ordered by album title; each album in track
    // order. Songs without album form a group with an empty album title.
    QList<MediaItemCollection> albums();
    // Songs grouped by artist, ordered by artist; each artist's songs by
    // album, then track. Songs without artist form a group of their own.
    QList<MediaItemCollection> artists();
    // Playlists by name, their songs in the playlist's order.
    QList<MediaPlaylist> playlists();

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
    const Contents &contents(); // scans when needed; call with m_mutex held
    bool authorized() const;

    mutable QMutex m_mutex;
    QString m_musicFolder;
    std::optional<Contents> m_contents;
};

} // namespace platform::media

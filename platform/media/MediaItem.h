#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <optional>

namespace platform::media {

// Property names of a media item; the now-playing dictionary uses the same
// keys.
inline const QString kMediaItemPropertyPersistentID = QStringLiteral("persistentID");
inline const QString kMediaItemPropertyMediaType = QStringLiteral("mediaType");
inline const QString kMediaItemPropertyTitle = QStringLiteral("title");
inline const QString kMediaItemPropertyArtist = QStringLiteral("artist");
inline const QString kMediaItemPropertyAlbumTitle = QStringLiteral("albumTitle");
inline const QString kMediaItemPropertyAlbumArtist = QStringLiteral("albumArtist");
inline const QString kMediaItemPropertyAlbumTrackNumber = QStringLiteral("albumTrackNumber");
inline const QString kMediaItemPropertyPlaybackDuration = QStringLiteral("playbackDuration");
inline const QString kMediaItemPropertyAssetURL = QStringLiteral("assetURL");

// Media types as the phone numbers them; every file the library lists is music.
constexpr int kMediaTypeMusic = 1;

// One song of the user's music folder.
struct MediaItem
{
    // Derived from the file's canonical path: the same file keeps its id
    // across scans and runs.
    quint64 persistentID = 0;
    int mediaType = kMediaTypeMusic;
    QString title;
    QString artist;
    QString albumTitle;
    QString albumArtist;
    int albumTrackNumber = 0; // 0 when unknown
    double playbackDuration = 0.0; // seconds; 0 when unknown
    QUrl assetURL; // local file

    // The value under one of the property names above; invalid for others.
    QVariant valueForProperty(const QString &property) const;

    bool operator==(const MediaItem &other) const = default;
};

// An ordered group of songs: an album, an artist's songs, a playlist.
struct MediaItemCollection
{
    QList<MediaItem> items;

    qsizetype count() const { return items.size(); }
    // The item that stands for the group (its first), none when empty.
    std::optional<MediaItem> representativeItem() const
    {
        return items.isEmpty() ? std::nullopt : std::optional<MediaItem>(items.first());
    }
};

// A playlist file of the music folder; its name is the file name without
// extension.
struct MediaPlaylist : MediaItemCollection
{
    QString name;
};

} // namespace platform::media

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <cmath>
#include <memory>
#include <optional>

// One piece of music the user picked for workouts: what the music bar and the
// now-playing display show, and the file the app's own player opens. A
// duration that could not be read is NaN.
struct MPMediaItem
{
    quint64 persistentID = 0;
    QString title;
    QString artist;
    QString albumTitle;
    QUrl assetURL;
    double playbackDuration = std::nan("");

    bool hasPlaybackDuration() const { return std::isfinite(playbackDuration); }

    // Two items are the same when their identity and file agree; titles are
    // display data only.
    bool operator==(const MPMediaItem &other) const
    {
        return persistentID == other.persistentID && assetURL == other.assetURL;
    }

    QVariantMap toVariantMap() const;
    static MPMediaItem fromVariantMap(const QVariantMap &map);
};

// The music chosen for workouts, in the order the user picked it.
struct MPMediaItemCollection
{
    QList<MPMediaItem> items;

    qsizetype count() const { return items.size(); }

    // Keyed-archive form kept in the preferences under "Playlist".
    std::optional<QByteArray> archivedData() const;
    // nullopt when the bytes are not such an archive.
    static std::optional<MPMediaItemCollection> fromArchivedData(const QByteArray &data);
};

using MPMediaItemCollectionPtr = std::shared_ptr<const MPMediaItemCollection>;

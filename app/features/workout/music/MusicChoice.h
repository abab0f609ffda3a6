#pragma once

#include "app/services/plan/MPMediaItem.h"

#include <QString>

// The workout music the user chose in the music settings, kept in the
// standard preferences: "Playlist" (the collection's keyed archive, written
// by MPMediaItemCollection::archivedData, the same writer the audio
// controller uses), "PlaylistName" and "PlaylistType". Every store is
// synchronised at once. The audio controller reads the collection back
// through Global::mediaItemCollectionFromUserDefaults.
namespace MusicChoice {

enum Type : int {
    NoMusic = 0,
    Playlist = 1,
    Album = 2,
    Artist = 3,
    AllMusic = 4,
};

inline const QString kPlaylistKey = QStringLiteral("Playlist");
inline const QString kPlaylistNameKey = QStringLiteral("PlaylistName");
inline const QString kPlaylistTypeKey = QStringLiteral("PlaylistType");

// The stored type (0 when none is stored) and name (empty when none).
int storedType();
// Whether a name is stored at all (the empty string counts).
bool hasStoredName();
QString storedName();

// No music: the empty name, type 0 and an archive of nothing.
void storeNoMusic();
// A playlist, album, artist or all music with its collection.
void storeCollection(Type type, const QString &name, const MPMediaItemCollection &collection);

} // namespace MusicChoice

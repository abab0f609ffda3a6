#pragma once

#include "app/services/plan/MPMediaItem.h"
#include "platform/views/Image.h"

#include <QList>
#include <QString>

// The music choices of the user's media library (the music folder of
// platform::media::MediaLibrary::defaultMediaLibrary()), as the collections
// the audio controller plays. Empty without media-library authorisation.
namespace MusicLibrary {

// A named group of songs the user can pick: a playlist, an album or an
// artist.
struct NamedCollection
{
    QString name;
    MPMediaItemCollectionPtr collection;
};

// Playlists with at least one song and a name, by name.
QList<NamedCollection> playlists();
// Albums whose first song names an album, under that title.
QList<NamedCollection> albums();
// Artists whose first song names an artist, under that artist.
QList<NamedCollection> artists();
// Every song, or nullptr when the library lists none.
MPMediaItemCollectionPtr allSongs();

// The picture of the song's album: the first of cover, folder or front
// (.jpg, .jpeg or .png, any case of the extension) in the song's folder,
// scaled to fit 64 x 64 points; a null image when there is none.
platform::ui::Image artworkForItem(const MPMediaItem &item);

} // namespace MusicLibrary

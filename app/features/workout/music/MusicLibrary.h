#pragma once

#include "app/services/plan/MPMediaItem.h"
#include "platform/media/MediaLibrary.h"
#include "platform/views/Image.h"

#include <QList>
#include <QString>

#include <functional>

// The music choices of the user's media library (the music folder of
// platform::media::MediaLibrary::defaultMediaLibrary()), as the collections
// the audio controller plays. Empty without media-library authorisation.
//
// Reading a large folder's tags takes long, so the screens never wait for
// it: they start the read (readInBackground) and list what has been read
// so far (Reading::SoFar) each time more has come.
namespace MusicLibrary {

using Reading = platform::media::MediaLibrary::Reading;

// Starts reading the music folder off the main thread unless it is read or
// being read; `changed` runs on the main thread as songs come in and once
// more when isRead() has turned true.
void readInBackground(std::function<void()> changed = {});
bool isRead();

// A named group of songs the user can pick: a playlist, an album or an
// artist.
struct NamedCollection
{
    QString name;
    MPMediaItemCollectionPtr collection;
};

// Playlists with at least one song and a name, by name.
QList<NamedCollection> playlists(Reading reading = Reading::WaitForScan);
// Albums whose first song names an album, under that title.
QList<NamedCollection> albums(Reading reading = Reading::WaitForScan);
// Artists whose first song names an artist, under that artist.
QList<NamedCollection> artists(Reading reading = Reading::WaitForScan);
// Every song, or nullptr when the library lists none.
MPMediaItemCollectionPtr allSongs();

// The picture of the song's album: the first of cover, folder or front
// (.jpg, .jpeg or .png, any case of the extension) in the song's folder,
// scaled to fit 64 x 64 points; a null image when there is none. Reads the
// folder and decodes on the calling thread.
platform::ui::Image artworkForItem(const MPMediaItem &item);
// The same, read and decoded off the main thread; `done` gets it on the
// main thread (a caller that may go away meanwhile guards it itself).
void loadArtworkForItem(const MPMediaItem &item, std::function<void(const platform::ui::Image &)> done);

} // namespace MusicLibrary

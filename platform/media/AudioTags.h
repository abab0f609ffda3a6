#pragma once

#include <QString>

namespace platform::media {

// What a file's own tags say about it. Empty strings and zeros are "unknown";
// the library fills the title from the file name when the tags have none.
struct AudioTags
{
    QString title;
    QString artist;
    QString albumTitle;
    QString albumArtist;
    int trackNumber = 0;
    double durationSeconds = 0.0;

    // Keeps what is already known and takes the rest from `other`.
    void fillFrom(const AudioTags &other)
    {
        if (title.isEmpty())
            title = other.title;
        if (artist.isEmpty())
            artist = other.artist;
        if (albumTitle.isEmpty())
            albumTitle = other.albumTitle;
        if (albumArtist.isEmpty())
            albumArtist = other.albumArtist;
        if (trackNumber <= 0)
            trackNumber = other.trackNumber;
        if (durationSeconds <= 0)
            durationSeconds = other.durationSeconds;
    }
};

// "3", "3/12" or " 03 " give 3; anything else 0.
int parseTrackNumber(const QString &text);

} // namespace platform::media

/*
 * Looks up a song's field by its property name, comparing the name with each known key in turn and
 * wrapping the match in a QVariant.
 */
#include "platform/media/MediaItem.h"

namespace platform::media {

QVariant MediaItem::valueForProperty(const QString &property) const
{
    // Unset fields still give a valid variant, such as 0.0 for an unknown duration, so validity
    // only tells whether the name is known.
    if (property == kMediaItemPropertyPersistentID)
        return persistentID;
    if (property == kMediaItemPropertyMediaType)
        return mediaType;
    if (property == kMediaItemPropertyTitle)
        return title;
    if (property == kMediaItemPropertyArtist)
        return artist;
    if (property == kMediaItemPropertyAlbumTitle)
        return albumTitle;
    if (property == kMediaItemPropertyAlbumArtist)
        return albumArtist;
    if (property == kMediaItemPropertyAlbumTrackNumber)
        return albumTrackNumber;
    if (property == kMediaItemPropertyPlaybackDuration)
        return playbackDuration;
    if (property == kMediaItemPropertyAssetURL)
        return assetURL;
    return {};
}

} // namespace platform::media

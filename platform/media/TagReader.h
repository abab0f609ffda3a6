#pragma once

#include "platform/media/AudioTags.h"

#include <QString>
#include <QStringList>

class QIODevice;

namespace platform::media {

// File name extensions (lower case, no dot) the library lists as songs.
const QStringList &audioFileExtensions();
bool isAudioFileName(const QString &fileName);

// Reads what the file's tags say (ID3v2 for mp3, Vorbis comments for Ogg
// Vorbis, Opus and FLAC) and its length where its headers give it cheaply.
// The title falls back to the file name without its extension. Never fails:
// an unreadable or malformed file gives the file name and duration 0.
AudioTags readAudioTags(const QString &path);
// The same for bytes already open; `fileName` picks the format and gives the
// fallback title.
AudioTags readAudioTags(QIODevice &device, const QString &fileName);

} // namespace platform::media

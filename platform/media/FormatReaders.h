#pragma once

#include "platform/media/AudioTags.h"

#include <QByteArray>

class QIODevice;

// Readers of the tag and length headers of the audio formats the library
// lists. Files are untrusted: each reader reads only bounded amounts, checks
// every length against what was read, and gives up quietly (empty fields,
// duration 0) on anything malformed.
namespace platform::media::formats {

// Upper bound on the bytes one file's tags may make us read.
constexpr qint64 kMaxTagBytes = 8 * 1024 * 1024;

// Reads up to `count` bytes at `offset`; fewer at the end of the device.
QByteArray readAt(QIODevice &device, qint64 offset, qint64 count);

// ID3v2 tag at the start of the device, if any. `tagEnd` receives where the
// audio data starts (0 without a tag); `lengthMs` the TLEN frame, or 0.
AudioTags readId3v2(QIODevice &device, qint64 *tagEnd, qint64 *lengthMs);
// Parses the frames of a complete tag (10-byte header included).
AudioTags parseId3v2(const QByteArray &tag, qint64 *lengthMs);

// Vorbis comment block (vendor, then KEY=value entries), as Ogg Vorbis, Opus
// and FLAC carry it.
AudioTags parseVorbisComment(const QByteArray &block);

AudioTags readMp3(QIODevice &device);
AudioTags readOgg(QIODevice &device);
AudioTags readFlac(QIODevice &device);
AudioTags readWav(QIODevice &device);

} // namespace platform::media::formats

/*
 * Works out the playing time of a WAVE file by walking its chunks from byte 12. The fmt chunk
 * gives the byte rate and the data chunk the number of audio bytes, where the walk ends, so fmt
 * has to come first for a duration to be set.
 */
#include "platform/media/ByteReader.h"
#include "platform/media/FormatReaders.h"

#include <QIODevice>

namespace platform::media::formats {
namespace {

constexpr int kMaxChunks = 1000;

} // namespace

AudioTags readWav(QIODevice &device)
{
    const QByteArray riff = readAt(device, 0, 12);
    if (riff.size() < 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return {};

    AudioTags tags;
    const qint64 fileSize = device.size();
    quint32 byteRate = 0;
    qint64 offset = 12;
    for (int i = 0; i < kMaxChunks && offset + 8 <= fileSize; ++i) {
        const QByteArray header = readAt(device, offset, 8);
        ByteReader reader(header);
        const QByteArray id = reader.bytes(4);
        const qint64 size = reader.le32();
        if (!reader.ok())
            break;
        const qint64 body = offset + 8;
        if (id == "fmt ") {
            ByteReader format(readAt(device, body, 16), 8);
            byteRate = format.le32();
            if (!format.ok())
                byteRate = 0;
        } else if (id == "data") {
            // Streaming writers leave the size unset (0 or 0xFFFFFFFF): the
            // data then runs to the end of the file.
            qint64 dataSize = size;
            if (dataSize == 0 || dataSize > fileSize - body)
                dataSize = fileSize - body;
            // At 176400 bytes per second, 1764000 bytes of data last 10 seconds.
            if (byteRate > 0)
                tags.durationSeconds = double(dataSize) / byteRate;
            break;
        }
        // Chunks are padded to an even length: a size of 5 moves on by 6. Even a size of 0 gets
        // past the 8-byte header.
        offset = body + size + (size & 1);
    }
    return tags;
}

} // namespace platform::media::formats

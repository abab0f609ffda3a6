/*
 * Walks the metadata blocks behind the stream marker, taking the duration from the stream info and
 * the tags from the Vorbis comment. Each block has a 4 byte header with a last-block flag, a type
 * and a body length, which leads to the next block.
 */
#include "platform/media/ByteReader.h"
#include "platform/media/FormatReaders.h"

#include <QIODevice>

namespace platform::media::formats {
namespace {

constexpr int kMaxBlocks = 1000;
constexpr int kStreamInfo = 0;
constexpr int kVorbisComment = 4;

} // namespace

AudioTags readFlac(QIODevice &device)
{
    // Some taggers put an ID3v2 tag in front of the stream marker.
    qint64 offset = 0;
    readId3v2(device, &offset, nullptr);
    if (readAt(device, offset, 4) != "fLaC")
        return {};
    offset += 4;

    AudioTags tags;
    double duration = 0;
    for (int i = 0; i < kMaxBlocks; ++i) {
        const QByteArray header = readAt(device, offset, 4);
        ByteReader reader(header);
        const quint8 kind = reader.u8();
        const quint32 length = reader.be24();
        // A file that ends early keeps what was found so far.
        if (!reader.ok())
            break;
        offset += 4;
        const int type = kind & 0x7F;
        if (type == kStreamInfo && length >= 18) {
            const QByteArray info = readAt(device, offset, 18);
            if (info.size() == 18) {
                const auto b = [&](int at) { return quint64(quint8(info.at(at))); };
                // The rate is 20 bits across three bytes: 0A C4 42 gives 0x0AC44, or 44100.
                const quint64 rate = (b(10) << 12) | (b(11) << 4) | (b(12) >> 4);
                const quint64 samples = ((b(13) & 0x0F) << 32) | (b(14) << 24) | (b(15) << 16) | (b(16) << 8) | b(17);
                if (rate > 0)
                    duration = double(samples) / double(rate);
            }
        } else if (type == kVorbisComment) {
            tags = parseVorbisComment(readAt(device, offset, qMin<qint64>(length, kMaxTagBytes)));
        }
        offset += length;
        if (kind & 0x80)
            break; // last metadata block
    }
    // Set last, because a comment block replaces `tags` as a whole.
    tags.durationSeconds = duration;
    return tags;
}

} // namespace platform::media::formats

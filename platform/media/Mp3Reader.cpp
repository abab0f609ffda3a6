#include "platform/media/ByteReader.h"
#include "platform/media/FormatReaders.h"

#include <QIODevice>

namespace platform::media::formats {
namespace {

// How far past the tag we look for the first frame (encoders may leave
// padding or junk there).
constexpr qint64 kFrameSearchBytes = 64 * 1024;

struct FrameHeader
{
    int version = 0; // 1 = MPEG-1, 2 = MPEG-2, 25 = MPEG-2.5
    int layer = 0;
    int bitrate = 0; // bits per second
    int sampleRate = 0;
    bool mono = false;
    int length = 0; // bytes, header included

    int samplesPerFrame() const
    {
        if (layer == 1)
            return 384;
        if (layer == 2 || version == 1)
            return 1152;
        return 576;
    }
};

bool parseHeader(const QByteArray &data, qsizetype at, FrameHeader *header)
{
    if (at < 0 || at + 4 > data.size())
        return false;
    const quint8 b0 = quint8(data.at(at)), b1 = quint8(data.at(at + 1));
    const quint8 b2 = quint8(data.at(at + 2)), b3 = quint8(data.at(at + 3));
    if (b0 != 0xFF || (b1 & 0xE0) != 0xE0)
        return false;
    const int versionBits = (b1 >> 3) & 3;
    const int layerBits = (b1 >> 1) & 3;
    const int bitrateIndex = b2 >> 4;
    const int rateIndex = (b2 >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return false;

    static const int kBitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // MPEG-1 layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // MPEG-1 layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // MPEG-1 layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},    // MPEG-2/2.5 layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},         // MPEG-2/2.5 layer II, III
    };
    static const int kRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

    header->version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    header->layer = 4 - layerBits;
    const int table = header->version == 1 ? header->layer - 1 : (header->layer == 1 ? 3 : 4);
    header->bitrate = kBitrates[table][bitrateIndex] * 1000;
    header->sampleRate = kRates[header->version == 1 ? 0 : header->version == 2 ? 1 : 2][rateIndex];
    header->mono = (b3 >> 6) == 3;
    const int padding = (b2 >> 1) & 1;
    if (header->layer == 1)
        header->length = (12 * header->bitrate / header->sampleRate + padding) * 4;
    else
        header->length = header->samplesPerFrame() / 8 * header->bitrate / header->sampleRate + padding;
    return header->length >= 4;
}

// Frame count from a Xing/Info or VBRI header in the first frame, or 0.
quint32 vbrFrameCount(const QByteArray &data, qsizetype frame, const FrameHeader &header)
{
    const int sideInfo = header.version == 1 ? (header.mono ? 17 : 32) : (header.mono ? 9 : 17);
    ByteReader xing(data, frame + 4 + sideInfo);
    const QByteArray xingTag = xing.bytes(4);
    if (xingTag == "Xing" || xingTag == "Info") {
        const quint32 flags = xing.be32();
        if (flags & 1) {
            const quint32 frames = xing.be32();
            return xing.ok() ? frames : 0;
        }
        return 0;
    }
    ByteReader vbri(data, frame + 4 + 32);
    if (vbri.bytes(4) == "VBRI") {
        vbri.skip(10); // version, delay, quality, byte count
        const quint32 frames = vbri.be32();
        return vbri.ok() ? frames : 0;
    }
    return 0;
}

} // namespace

AudioTags readMp3(QIODevice &device)
{
    qint64 audioStart = 0;
    qint64 lengthMs = 0;
    AudioTags tags = readId3v2(device, &audioStart, &lengthMs);

    const qint64 fileSize = device.size();
    const QByteArray head = readAt(device, audioStart, kFrameSearchBytes);
    for (qsizetype at = 0; at + 4 <= head.size(); ++at) {
        FrameHeader header;
        if (!parseHeader(head, at, &header))
            continue;
        // A lone 0xFFE pattern is common in junk; a real frame is followed by
        // another one where the buffer reaches that far.
        FrameHeader next;
        if (at + header.length + 4 <= head.size() && !parseHeader(head, at + header.length, &next))
            continue;

        if (const quint32 frames = vbrFrameCount(head, at, header))
            tags.durationSeconds = double(frames) * header.samplesPerFrame() / header.sampleRate;
        else if (lengthMs > 0)
            tags.durationSeconds = lengthMs / 1000.0;
        else
            tags.durationSeconds = double(fileSize - audioStart - at) * 8.0 / header.bitrate;
        return tags;
    }
    if (lengthMs > 0)
        tags.durationSeconds = lengthMs / 1000.0;
    return tags;
}

} // namespace platform::media::formats

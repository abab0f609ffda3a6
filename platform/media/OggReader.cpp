/*
 * Reads tags and playing time from Ogg files holding Vorbis or Opus. The first two packets of the
 * first logical stream are put together from its pages: one identifies the codec and gives the
 * sample rate or pre-skip, the other holds the comments. The time comes from the last granule
 * position near the end of the file, matched by the serial number of the first page, so the audio
 * between need not be read.
 */
#include "platform/media/ByteReader.h"
#include "platform/media/FormatReaders.h"

#include <QIODevice>

namespace platform::media::formats {
namespace {

// A page takes at most 27 + 255 + 255 * 255 = 65307 bytes, so these 65536 bytes have room for a
// whole final page.
constexpr qint64 kTailBytes = 64 * 1024;
constexpr int kPageHeaderBytes = 27;

struct Page
{
    quint8 type = 0;
    qint64 granule = 0;
    quint32 serial = 0;
    QByteArray segments; // lacing values
    QByteArray body;
};

// The page at `offset`, or false when there is none.
bool readPage(QIODevice &device, qint64 offset, Page *page, qint64 *next)
{
    const QByteArray header = readAt(device, offset, kPageHeaderBytes);
    ByteReader reader(header);
    if (reader.bytes(4) != "OggS" || reader.u8() != 0)
        return false;
    page->type = reader.u8();
    page->granule = qint64(reader.le64());
    page->serial = reader.le32();
    reader.skip(8); // sequence number, checksum
    const int segmentCount = reader.u8();
    if (!reader.ok())
        return false;
    page->segments = readAt(device, offset + kPageHeaderBytes, segmentCount);
    if (page->segments.size() != segmentCount)
        return false;
    qint64 bodySize = 0;
    for (char lacing : std::as_const(page->segments))
        bodySize += quint8(lacing);
    page->body = readAt(device, offset + kPageHeaderBytes + segmentCount, bodySize);
    *next = offset + kPageHeaderBytes + segmentCount + bodySize;
    return page->body.size() == bodySize;
}

// Reassembles the first `wanted` packets of the first logical stream. A
// packet that outgrows the cap is handed back cut, as far as it was read.
QList<QByteArray> firstPackets(QIODevice &device, int wanted, quint32 *serial)
{
    QList<QByteArray> packets;
    QByteArray current;
    qint64 offset = 0;
    qint64 total = 0;
    bool first = true;
    Page page;
    // readPage() takes the offset by value and moves it on through the pointer, so the `continue`
    // below still advances. The cap is tested before a page is read, so it can be passed by at
    // most one page body.
    while (packets.size() < wanted && total < kMaxTagBytes && readPage(device, offset, &page, &offset)) {
        if (first)
            *serial = page.serial;
        else if (page.serial != *serial)
            continue; // another multiplexed stream
        first = false;
        total += page.body.size();
        qsizetype at = 0;
        for (char lacing : std::as_const(page.segments)) {
            const int length = quint8(lacing);
            current.append(page.body.mid(at, length));
            at += length;
            // A value below 255 ends a packet: 255, 255, 10 gives 520 bytes, and a packet of
            // exactly 255 bytes is laced 255, 0. A page ending on 255 leaves `current` open for
            // the stream's next page.
            if (length < 255) {
                packets.append(current);
                current.clear();
                if (packets.size() == wanted)
                    break;
            }
        }
    }
    if (packets.size() < wanted && !current.isEmpty())
        packets.append(current);
    return packets;
}

// The granule position of the stream's last page, or -1.
qint64 lastGranule(QIODevice &device, quint32 serial)
{
    const qint64 start = qMax<qint64>(0, device.size() - kTailBytes);
    const QByteArray tail = readAt(device, start, kTailBytes);
    // Index 0 has to end the search explicitly: lastIndexOf() takes a start of -1 as the last
    // character and would begin again from the end.
    for (qsizetype at = tail.lastIndexOf("OggS"); at >= 0; at = at > 0 ? tail.lastIndexOf("OggS", at - 1) : -1) {
        ByteReader reader(tail, at + 4);
        if (reader.u8() != 0)
            continue;
        reader.u8();
        const qint64 granule = qint64(reader.le64());
        const quint32 pageSerial = reader.le32();
        // A granule of -1 marks a page on which no packet ends, so the search goes on to an
        // earlier page.
        if (reader.ok() && pageSerial == serial && granule >= 0)
            return granule;
    }
    return -1;
}

} // namespace

AudioTags readOgg(QIODevice &device)
{
    quint32 serial = 0;
    const QList<QByteArray> packets = firstPackets(device, 2, &serial);
    if (packets.size() < 2)
        return {};
    const QByteArray &identification = packets.at(0);
    const QByteArray &comments = packets.at(1);

    AudioTags tags;
    double rate = 0;
    qint64 preSkip = 0;
    if (identification.startsWith("\x01vorbis") && comments.startsWith("\x03vorbis")) {
        ByteReader reader(identification, 12);
        rate = reader.le32();
        tags = parseVorbisComment(comments.mid(7));
    } else if (identification.startsWith("OpusHead") && comments.startsWith("OpusTags")) {
        ByteReader reader(identification, 10);
        preSkip = reader.le16();
        rate = reader.ok() ? 48000 : 0; // Opus granules always count 48 kHz samples
        tags = parseVorbisComment(comments.mid(8));
    } else {
        return {};
    }
    if (rate > 0) {
        const qint64 granule = lastGranule(device, serial);
        // With Opus, granule 480312 and pre-skip 312 give 480000 / 48000 = 10 seconds. A result of
        // -1 from lastGranule() fails this test and leaves the duration unset.
        if (granule > preSkip)
            tags.durationSeconds = double(granule - preSkip) / rate;
    }
    return tags;
}

} // namespace platform::media::formats

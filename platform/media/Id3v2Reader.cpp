/*
 * Turns an ID3v2 tag of version 2.2, 2.3 or 2.4 into title, artist, album, track number and
 * length. readId3v2() takes the tag's size from its ten-byte header, reports where the audio
 * starts and hands the bytes to parseId3v2(), which walks the frames and passes each readable one
 * to takeFrame(). The versions differ in id length, size encoding and flag layout, so the walk
 * branches on the major version throughout. Damage inside the tag ends the walk but keeps the
 * fields found before it.
 */
#include "platform/media/ByteReader.h"
#include "platform/media/FormatReaders.h"

#include <QIODevice>

namespace platform::media::formats {
namespace {

// A syncsafe integer keeps the top bit of each byte clear; one that does not
// is not a valid ID3v2 size.
bool syncsafe(const QByteArray &bytes, qsizetype at, quint32 *value)
{
    // The range check comes first because callers pass positions taken from the data, which may
    // lie too close to its end.
    if (at < 0 || at + 4 > bytes.size())
        return false;
    quint32 v = 0;
    for (int i = 0; i < 4; ++i) {
        const quint8 b = quint8(bytes.at(at + i));
        if (b & 0x80)
            return false;
        // Seven bits per byte, most significant first: 00 00 02 01 gives 2 * 128 + 1 = 257.
        v = (v << 7) | b;
    }
    *value = v;
    return true;
}

// Undoes the unsynchronisation scheme: every 0xFF 0x00 pair stands for 0xFF.
QByteArray resynchronise(const QByteArray &data)
{
    QByteArray out;
    out.reserve(data.size());
    for (qsizetype i = 0; i < data.size(); ++i) {
        out.append(data.at(i));
        // Only the one zero right after 0xFF is dropped, so FF 00 00 becomes FF 00 and an original
        // zero survives.
        if (quint8(data.at(i)) == 0xFF && i + 1 < data.size() && data.at(i + 1) == 0)
            ++i;
    }
    return out;
}

QString utf16(const QByteArray &data, qsizetype from, bool littleEndian)
{
    QString out;
    // Stops at the first NUL unit and ignores an odd last byte. Surrogate pairs survive because
    // both units are appended in order.
    for (qsizetype i = from; i + 1 < data.size(); i += 2) {
        const quint8 a = quint8(data.at(i));
        const quint8 b = quint8(data.at(i + 1));
        const char16_t unit = littleEndian ? char16_t(a | (b << 8)) : char16_t((a << 8) | b);
        if (unit == 0)
            break;
        out.append(QChar(unit));
    }
    return out;
}

// A text frame: an encoding byte, then the text. Only the first of several
// NUL-separated values is kept.
QString textFrame(const QByteArray &data)
{
    if (data.isEmpty())
        return {};
    const quint8 encoding = quint8(data.at(0));
    const QByteArray text = data.mid(1);
    switch (encoding) {
    case 0: {
        const qsizetype end = text.indexOf('\0');
        return QString::fromLatin1(end < 0 ? text : text.left(end)).trimmed();
    }
    // Encoding 1 is UTF-16 with a byte order mark, which is stripped here; text without one is
    // read as little-endian.
    case 1: {
        if (text.size() >= 2 && quint8(text.at(0)) == 0xFE && quint8(text.at(1)) == 0xFF)
            return utf16(text, 2, false).trimmed();
        if (text.size() >= 2 && quint8(text.at(0)) == 0xFF && quint8(text.at(1)) == 0xFE)
            return utf16(text, 2, true).trimmed();
        return utf16(text, 0, true).trimmed();
    }
    case 2:
        return utf16(text, 0, false).trimmed();
    case 3: {
        const qsizetype end = text.indexOf('\0');
        return QString::fromUtf8(end < 0 ? text : text.left(end)).trimmed();
    }
    default:
        return {};
    }
}

void takeFrame(const QByteArray &id, const QByteArray &data, AudioTags *tags, qint64 *lengthMs)
{
    // The first non-empty value wins, so a repeated frame cannot replace it, while an empty one
    // leaves room for a later frame.
    auto set = [&](QString *field) {
        if (field->isEmpty())
            *field = textFrame(data);
    };
    if (id == "TIT2" || id == "TT2")
        set(&tags->title);
    else if (id == "TPE1" || id == "TP1")
        set(&tags->artist);
    else if (id == "TPE2" || id == "TP2")
        set(&tags->albumArtist);
    else if (id == "TALB" || id == "TAL")
        set(&tags->albumTitle);
    else if ((id == "TRCK" || id == "TRK") && tags->trackNumber <= 0)
        tags->trackNumber = parseTrackNumber(textFrame(data));
    else if ((id == "TLEN" || id == "TLE") && lengthMs && *lengthMs <= 0) {
        bool ok = false;
        const qint64 ms = textFrame(data).toLongLong(&ok);
        *lengthMs = ok && ms > 0 ? ms : 0;
    }
}

} // namespace

AudioTags parseId3v2(const QByteArray &tag, qint64 *lengthMs)
{
    AudioTags tags;
    if (lengthMs)
        *lengthMs = 0;
    quint32 size = 0;
    if (tag.size() < 10 || !tag.startsWith("ID3") || !syncsafe(tag, 6, &size))
        return tags;
    const int major = quint8(tag.at(3));
    const quint8 flags = quint8(tag.at(5));
    if (major < 2 || major > 4)
        return tags;
    if (major == 2 && (flags & 0x40)) // a compressed v2.2 tag has no defined scheme
        return tags;

    // A tag that claims more than was read is parsed as far as it goes.
    QByteArray body = tag.mid(10, qMin<qsizetype>(size, tag.size() - 10));
    const bool wholeTagUnsynchronised = flags & 0x80;
    // Up to v2.3 the frame sizes count the original bytes, so the whole body is restored before
    // the walk. In v2.4 they count the stored bytes, so restoring waits until each frame has been
    // cut out.
    if (wholeTagUnsynchronised && major < 4)
        body = resynchronise(body);

    ByteReader reader(body);
    if (major >= 3 && (flags & 0x40)) {
        // The v2.3 size leaves out its own four bytes, which be32() has already consumed. The v2.4
        // size includes them, so that branch reads it without advancing and skips from the start
        // of the body.
        if (major == 3) {
            reader.skip(qsizetype(reader.be32()));
        } else {
            quint32 extended = 0;
            if (!syncsafe(body, 0, &extended) || extended < 6 || !reader.skip(extended))
                return tags;
        }
        if (!reader.ok())
            return tags;
    }

    const int idLength = major == 2 ? 3 : 4;
    const int headerLength = major == 2 ? 6 : 10;
    while (reader.remaining() >= headerLength) {
        const QByteArray id = reader.bytes(idLength);
        if (id.at(0) == '\0')
            break; // padding
        quint32 frameSize = 0;
        quint16 frameFlags = 0;
        if (major == 2) {
            frameSize = reader.be24();
        } else if (major == 3) {
            frameSize = reader.be32();
            frameFlags = reader.be16();
        } else {
            // syncsafe() looks at the bytes without moving the reader, hence the separate skip.
            // After a bad size the next frame cannot be located, so the walk ends.
            if (!syncsafe(body, reader.pos(), &frameSize))
                break;
            reader.skip(4);
            frameFlags = reader.be16();
        }
        if (!reader.ok() || frameSize > quint32(reader.remaining()))
            break;
        // The data is consumed before the flags are judged, so that skipping a frame with continue
        // leaves the reader at the next header.
        QByteArray data = reader.bytes(qsizetype(frameSize));

        const quint8 format = quint8(frameFlags & 0xFF);
        if (major == 3) {
            if (format & 0xC0) // compressed or encrypted
                continue;
            if (format & 0x20)
                data = data.mid(1); // group id
        } else if (major == 4) {
            if (format & 0x0C)
                continue;
            if (format & 0x40)
                data = data.mid(1);
            if (format & 0x01)
                data = data.mid(4); // data length indicator
            // Runs after the group id and length indicator are cut off, since those prefixes are
            // removed by their stored size.
            if ((format & 0x02) || wholeTagUnsynchronised)
                data = resynchronise(data);
        }
        takeFrame(id, data, &tags, lengthMs);
    }
    return tags;
}

AudioTags readId3v2(QIODevice &device, qint64 *tagEnd, qint64 *lengthMs)
{
    *tagEnd = 0;
    if (lengthMs)
        *lengthMs = 0;
    const QByteArray header = readAt(device, 0, 10);
    quint32 size = 0;
    if (header.size() < 10 || !header.startsWith("ID3") || !syncsafe(header, 6, &size))
        return {};
    const bool footer = quint8(header.at(3)) == 4 && (quint8(header.at(5)) & 0x10);
    *tagEnd = 10 + qint64(size) + (footer ? 10 : 0);
    // The cap limits only what is read: tagEnd above still follows the declared size, so the audio
    // is found behind an oversized tag.
    const QByteArray tag = readAt(device, 0, qMin<qint64>(10 + qint64(size), kMaxTagBytes));
    return parseId3v2(tag, lengthMs);
}

QByteArray readAt(QIODevice &device, qint64 offset, qint64 count)
{
    if (offset < 0 || count <= 0 || !device.seek(offset))
        return {};
    return device.read(count);
}

} // namespace platform::media::formats

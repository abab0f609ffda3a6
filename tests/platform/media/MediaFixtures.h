/*
 * Assembles byte strings that read as MP3, Ogg, FLAC or WAV up to their headers and tags, with
 * filler in place of sound. The integer encoders give each format its byte order, and the tag and
 * container builders join their results into whole files. Nothing keeps state, so a caller adds
 * pieces with plus, a tag before its MPEG frames, and writes the sum out.
 */
#pragma once

// Builders of tiny audio files: just the headers and tags the media library
// reads, so tests can say exactly which bytes a file holds.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace kova::test::media {

inline QByteArray bytes(std::initializer_list<char> list)
{
    return QByteArray(list.begin(), qsizetype(list.size()));
}

inline QByteArray be32(quint32 v)
{
    return bytes({char(v >> 24), char(v >> 16), char(v >> 8), char(v)});
}
inline QByteArray le32(quint32 v)
{
    return bytes({char(v), char(v >> 8), char(v >> 16), char(v >> 24)});
}
inline QByteArray le16(quint16 v) { return bytes({char(v), char(v >> 8)}); }
inline QByteArray le64(quint64 v) { return le32(quint32(v)) + le32(quint32(v >> 32)); }
// Seven bits to a byte with the top bit clear, so 257 gives 00 00 02 01. Only 28 bits fit; higher
// ones are dropped.
inline QByteArray syncsafe(quint32 v)
{
    return bytes({char((v >> 21) & 0x7F), char((v >> 14) & 0x7F), char((v >> 7) & 0x7F), char(v & 0x7F)});
}

// A text frame of an ID3v2.3 (or .4 with `v24`) tag, UTF-8 for .4 and
// Latin-1 for .3.
inline QByteArray id3Frame(const QByteArray &id, const QString &text, bool v24 = false)
{
    // The first byte names the encoding, 3 for UTF-8 and 0 for Latin-1, and counts towards the
    // frame size. Text beyond Latin-1 needs `v24`.
    const QByteArray data = (v24 ? QByteArray(1, '\x03') + text.toUtf8() : QByteArray(1, '\x00') + text.toLatin1());
    // Version 2.4 sizes are syncsafe and 2.3 sizes plain; the two differ from 128 bytes up.
    return id + (v24 ? syncsafe(quint32(data.size())) : be32(quint32(data.size()))) + QByteArray(2, '\0') + data;
}

// The size counts frames and padding but not the 10-byte header.
inline QByteArray id3Tag(const QByteArray &frames, int major = 3, quint8 flags = 0, int padding = 16)
{
    const QByteArray body = frames + QByteArray(padding, '\0');
    return QByteArray("ID3") + char(major) + char(0) + char(flags) + syncsafe(quint32(body.size())) + body;
}

inline QByteArray id3Song(const QString &title, const QString &artist, const QString &album, const QString &track,
                          bool v24 = false)
{
    QByteArray frames;
    if (!title.isEmpty())
        frames += id3Frame("TIT2", title, v24);
    if (!artist.isEmpty())
        frames += id3Frame("TPE1", artist, v24);
    if (!album.isEmpty())
        frames += id3Frame("TALB", album, v24);
    if (!track.isEmpty())
        frames += id3Frame("TRCK", track, v24);
    return id3Tag(frames, v24 ? 4 : 3);
}

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo: 417-byte frames of 1152
// samples. With `xingFrames` the first frame carries a Xing header.
inline QByteArray mp3Frames(int count, quint32 xingFrames = 0)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        QByteArray frame = QByteArray::fromHex("FFFB9000");
        // The Xing header follows 32 bytes of side information, and the 1 flags that a frame count
        // comes next. That number is independent of `count`, so a short file can claim a long
        // duration.
        if (i == 0 && xingFrames > 0)
            frame += QByteArray(32, '\0') + "Xing" + be32(1) + be32(xingFrames);
        frame += QByteArray(417 - frame.size(), '\0');
        out += frame;
    }
    return out;
}

inline QByteArray vorbisComment(const QStringList &entries, quint32 claimedCount = 0)
{
    QByteArray out = le32(4) + "kova" + le32(claimedCount ? claimedCount : quint32(entries.size()));
    for (const QString &entry : entries)
        out += le32(quint32(entry.toUtf8().size())) + entry.toUtf8();
    return out;
}

// One Ogg page holding `packets`; each ends on this page unless
// `lastContinues` (its size must then be a multiple of 255).
inline QByteArray oggPage(const QList<QByteArray> &packets, qint64 granule, quint8 type = 0, quint32 serial = 7,
                          bool lastContinues = false)
{
    QByteArray lacing, body;
    for (const QByteArray &packet : packets) {
        qsizetype left = packet.size();
        // A packet ends with a lacing value below 255: 600 bytes give 255, 255, 90, and 510 give
        // 255, 255, 0.
        while (left >= 255) {
            lacing += char(255);
            left -= 255;
        }
        // Compares addresses, so an equal packet earlier in the list still gets its closing value.
        if (!(lastContinues && &packet == &packets.last()))
            lacing += char(left);
        body += packet;
    }
    return QByteArray("OggS") + char(0) + char(type) + le64(quint64(granule)) + le32(serial) + le32(0) + le32(0)
        + char(lacing.size()) + lacing + body;
}

inline QByteArray oggVorbis(const QStringList &comments, quint32 rate, qint64 lastGranule)
{
    const QByteArray identification = QByteArray("\x01vorbis") + le32(0) + char(2) + le32(rate) + le32(0) + le32(0)
        + le32(0) + char(0xB8) + char(1);
    const QByteArray comment = QByteArray("\x03vorbis") + vorbisComment(comments) + char(1);
    return oggPage({identification}, 0, 2) + oggPage({comment}, 0) + oggPage({QByteArray(10, 'a')}, lastGranule, 4);
}

// Opus positions count at 48 kHz and include the pre-skip: 48312 with a pre-skip of 312 is one
// second.
inline QByteArray oggOpus(const QStringList &comments, quint16 preSkip, qint64 lastGranule)
{
    const QByteArray head = QByteArray("OpusHead") + char(1) + char(2) + le16(preSkip) + le32(48000) + le16(0) + char(0);
    const QByteArray tags = QByteArray("OpusTags") + vorbisComment(comments);
    return oggPage({head}, 0, 2) + oggPage({tags}, 0) + oggPage({QByteArray(10, 'a')}, lastGranule, 4);
}

inline QByteArray flac(const QStringList &comments, quint32 rate, quint64 samples)
{
    QByteArray info(34, '\0');
    // The rate takes 20 bits: 44100 is 0xAC44, giving 0A, C4 and the upper half of the next byte.
    // Channels and bits per sample are stored less one, and the sample count takes 36 bits from
    // the low half of byte 13.
    info[10] = char(rate >> 12);
    info[11] = char(rate >> 4);
    info[12] = char(((rate & 0xF) << 4) | (1 << 1)); // 2 channels, 16 bits (high bit)
    info[13] = char((15 << 4) | ((samples >> 32) & 0xF));
    info[14] = char(samples >> 24);
    info[15] = char(samples >> 16);
    info[16] = char(samples >> 8);
    info[17] = char(samples);
    const QByteArray comment = vorbisComment(comments);
    const auto blockHeader = [](quint8 type, qsizetype length) {
        return bytes({char(type), char(length >> 16), char(length >> 8), char(length)});
    };
    // The top bit of 0x84 marks the last metadata block.
    return QByteArray("fLaC") + blockHeader(0, info.size()) + info + blockHeader(0x84, comment.size()) + comment;
}

// 16-bit mono at 8 kHz (16000 bytes a second). `claimedDataSize` lets the
// header say something other than the truth.
inline QByteArray wav(quint32 dataBytes, qint64 claimedDataSize = -1)
{
    const QByteArray format = le16(1) + le16(1) + le32(8000) + le32(16000) + le16(2) + le16(16);
    // Any negative claim means the true size, so 0 can be claimed too. The RIFF size stays true
    // either way.
    const quint32 claimed = claimedDataSize < 0 ? dataBytes : quint32(claimedDataSize);
    const QByteArray body = QByteArray("WAVE") + "fmt " + le32(16) + format + "data" + le32(claimed)
        + QByteArray(dataBytes, '\0');
    return QByteArray("RIFF") + le32(quint32(body.size())) + body;
}

// Replaces an existing file; gives false if the folder is missing or the write falls short.
inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace kova::test::media

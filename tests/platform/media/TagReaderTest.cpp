/*
 * Builds small audio files in memory and checks what the tag reader makes of them. One
 * parameterised suite compares title, artist, album, track and duration with exact expectations
 * for well-formed input; the other feeds damaged input and asks only for a non-empty title and a
 * finite, non-negative duration. Both take their cases from a list function, and the bytes come
 * from the shared media fixtures or are assembled by hand where a header must be unusual.
 */
#include "platform/media/TagReader.h"
#include "tests/platform/media/MediaFixtures.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace platform::media;
using namespace kova::test::media;

namespace {

// One well-formed file and the tags expected from it. An empty string, a track of 0 or a duration
// of 0 means the reader should report nothing there, while the title falls back to the file name
// without its extension.
struct TagCase
{
    const char *name;
    const char *fileName;
    QByteArray bytes;
    QString title, artist, album, albumArtist;
    int track;
    double duration;
};

// GoogleTest finds this by overload and prints the case name instead of dumping the whole struct
// with its file bytes.
void PrintTo(const TagCase &c, std::ostream *os) { *os << c.name; }

// Builds an ID3v2.3 text frame in UTF-16: encoding byte 1, the little-endian byte order mark FF
// FE, then two bytes per code unit. The size counts the encoding byte and the mark but not the
// ten-byte frame header, so three Cyrillic letters give 3 + 6 = 9.
QByteArray utf16Frame(const QByteArray &id, const QString &text)
{
    QByteArray data = QByteArray("\x01\xFF\xFE", 3);
    for (QChar c : text)
        data += le16(c.unicode());
    return id + be32(quint32(data.size())) + QByteArray(2, '\0') + data;
}

// The comment packet starts on one page and ends on the next, behind a
// large picture entry, as with cover art.
QByteArray oggCommentAcrossPages()
{
    // A Vorbis identification header is 30 bytes long: 7 for type and magic, 4 for the version, 1
    // for the channels, 4 for the rate and 14 more that stay zero here.
    const QByteArray identification = QByteArray("\x01vorbis") + le32(0) + char(2) + le32(44100) + QByteArray(14, '\0');
    const QByteArray comment = QByteArray("\x03vorbis")
        + vorbisComment({"METADATA_BLOCK_PICTURE=" + QString(3000, 'p'), "TITLE=Spanned"}) + char(1);
    // Ogg cuts packets into segments of up to 255 bytes, and a shorter segment ends the packet. A
    // cut at 8 * 255 = 2040 leaves full segments only, so the first page does not end the packet;
    // the 3000-byte picture entry makes sure there is data beyond the cut.
    const qsizetype split = 255 * 8;
    // The page of another stream sits between the two halves, so the reader must join them by
    // stream and not by position. Flag 1 marks the page that continues a packet. The last granule
    // position, 44100 * 4 samples, yields the expected 4.0 seconds.
    return oggPage({identification}, 0, 2) + oggPage({comment.left(split)}, -1, 0, 7, true)
        + oggPage({QByteArray("other stream")}, 0, 2, 9) + oggPage({comment.mid(split)}, 0, 1)
        + oggPage({QByteArray(10, 'a')}, 44100 * 4, 4);
}

QList<TagCase> tagCases()
{
    // An MPEG-1 Layer III frame holds 1152 samples, so 1000 frames at 44100 Hz last about 26.12
    // seconds, although only 3 frames are really in the file.
    const double xingSeconds = 1000 * 1152 / 44100.0;
    // Durations are derived per format. Without a frame count the MP3 length is estimated from
    // size and bit rate: 3 * 417 bytes * 8 / 128000 = about 0.078 seconds. Opus subtracts the
    // pre-skip, so (144312 - 312) / 48000 = 3. The WAV data runs at 16000 bytes per second, so
    // 32000 bytes last 2 seconds; with a size of 0xFFFFFFFF the 8000 bytes present count, giving
    // 0.5. The FLAC file behind an ID3 tag takes its title from its own comments.
    return {
        {"Id3v23WithXing", "a.mp3", id3Song("Hill Sprint", "Ana", "Uphill", "3/12") + mp3Frames(3, 1000),
         "Hill Sprint", "Ana", "Uphill", "", 3, xingSeconds},
        {"Id3v24Utf8CbrEstimate", "b.mp3", id3Song(QString::fromUtf8("Ça va"), "Bo", "", "", true) + mp3Frames(3),
         QString::fromUtf8("Ça va"), "Bo", "", "", 0, 3 * 417 * 8 / 128000.0},
        {"Id3v23Utf16WithBom", "c.mp3", id3Tag(utf16Frame("TIT2", QString::fromUtf8("Лес")) + id3Frame("TPE2", "Band")),
         QString::fromUtf8("Лес"), "", "", "Band", 0, 0},
        {"Id3v22ShortFrameIds", "d.mp3",
         id3Tag(QByteArray("TT2") + QByteArray::fromHex("000005") + QByteArray("\0Tiny", 5), 2), "Tiny", "", "", "", 0, 0},
        {"Id3v24DataLengthIndicator", "e.mp3",
         id3Tag(QByteArray("TIT2") + syncsafe(9) + QByteArray::fromHex("0001") + be32(5) + QByteArray("\x03Long", 5),
                4),
         "Long", "", "", "", 0, 0},
        {"Id3TlenWithoutFrames", "f.mp3", id3Tag(id3Frame("TLEN", "61500")), "f", "", "", "", 0, 61.5},
        {"NoTagFallsBackToFileName", "Morning Run.mp3", mp3Frames(2, 500), "Morning Run", "", "", "", 0,
         500 * 1152 / 44100.0},
        {"OggVorbis", "g.ogg",
         oggVorbis({"title=Tempo", "ARTIST=Cy", "ALBUM=Laps", "ALBUMARTIST=Various", "TRACKNUMBER=07"}, 44100,
                   44100 * 5),
         "Tempo", "Cy", "Laps", "Various", 7, 5.0},
        {"OggCommentAcrossPages", "s.ogg", oggCommentAcrossPages(), "Spanned", "", "", "", 0, 4.0},
        {"OpusUsesPreSkipAt48k", "h.opus", oggOpus({"TITLE=Cool", "ARTIST=Di"}, 312, 48000 * 3 + 312), "Cool", "Di",
         "", "", 0, 3.0},
        {"FlacStreamInfo", "i.flac", flac({"TITLE=Stride", "ALBUM=Form"}, 44100, 44100 * 7), "Stride", "", "Form", "", 0,
         7.0},
        {"FlacAfterId3", "j.flac", id3Tag(id3Frame("TIT2", "ignored")) + flac({"TITLE=Cadence"}, 48000, 48000 * 2),
         "Cadence", "", "", "", 0, 2.0},
        {"WavHeader", "k.wav", wav(32000), "k", "", "", "", 0, 2.0},
        {"WavStreamingSizeRunsToEnd", "l.wav", wav(8000, 0xFFFFFFFF), "l", "", "", "", 0, 0.5},
        {"M4aIsNameOnly", "Cool Down.m4a", QByteArray(64, 'x'), "Cool Down", "", "", "", 0, 0},
    };
}

class TagReaderTest : public ::testing::TestWithParam<TagCase>
{
};

TEST_P(TagReaderTest, ReadsTagsAndLength)
{
    const TagCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file needs its real name on disk because several cases expect the title to come from it.
    const QString path = QDir(dir.path()).filePath(c.fileName);
    ASSERT_TRUE(writeFile(path, c.bytes));

    const AudioTags tags = readAudioTags(path);
    EXPECT_EQ(tags.title, c.title);
    EXPECT_EQ(tags.artist, c.artist);
    EXPECT_EQ(tags.albumTitle, c.album);
    EXPECT_EQ(tags.albumArtist, c.albumArtist);
    EXPECT_EQ(tags.trackNumber, c.track);
    EXPECT_NEAR(tags.durationSeconds, c.duration, 1e-6);
}

// The case name becomes part of the test name, so it must be unique within the list and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, TagReaderTest, ::testing::ValuesIn(tagCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Files are hostile: sizes that lie, truncations at every byte and random
// damage must neither crash nor read out of bounds (the sanitiser build
// checks the latter), and the name fallback still works.
struct HostileCase
{
    const char *name;
    const char *fileName;
    QByteArray bytes;
};

void PrintTo(const HostileCase &c, std::ostream *os) { *os << c.name; }

class HostileTagTest : public ::testing::TestWithParam<HostileCase>
{
};

// Reads from memory, which spares a disk write for each of the thousands of variants. A buffer has
// no name, so the one for the fallback title is passed along. QBuffer ignores setData once it is
// open, hence the order.
AudioTags readBytes(const QByteArray &bytes, const QString &fileName)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return readAudioTags(buffer, fileName);
}

TEST_P(HostileTagTest, MalformedDataFallsBackToTheFileName)
{
    const HostileCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = QDir(dir.path()).filePath(c.fileName);
    ASSERT_TRUE(writeFile(path, c.bytes));
    const AudioTags whole = readAudioTags(path);
    EXPECT_FALSE(whole.title.isEmpty());
    EXPECT_GE(whole.durationSeconds, 0.0);

    // Starts at length 0, so empty input is covered, and stops one byte short because the whole
    // file was read above.
    for (qsizetype length = 0; length < c.bytes.size(); ++length) {
        const AudioTags cut = readBytes(c.bytes.left(length), c.fileName);
        ASSERT_FALSE(cut.title.isEmpty()) << "cut at " << length;
        ASSERT_GE(cut.durationSeconds, 0.0) << "cut at " << length;
    }

    // The fixed seed repeats the same damage on each run, so a failing round number can be
    // reproduced.
    QRandomGenerator random(0x6b6f7661);
    for (int round = 0; round < 2000; ++round) {
        QByteArray damaged = c.bytes;
        // Overwrites one to four bytes. The bound is exclusive, which keeps the index inside the
        // data, but it also means that a case must not have empty bytes.
        for (int flips = 1 + int(random.bounded(4)); flips > 0; --flips)
            damaged[qsizetype(random.bounded(quint32(damaged.size())))] = char(random.bounded(256));
        const AudioTags tags = readBytes(damaged, c.fileName);
        ASSERT_FALSE(tags.title.isEmpty()) << "round " << round;
        // A damaged rate field can reach zero, and dividing by it would give infinity or NaN,
        // which a plain comparison with zero would not fully catch.
        ASSERT_TRUE(std::isfinite(tags.durationSeconds) && tags.durationSeconds >= 0) << "round " << round;
    }
}

QList<HostileCase> hostileCases()
{
    // The valid files serve as raw material for the cuts and the random damage. The others carry
    // sizes near the top of their range, where adding an offset in 32 bits wraps: 0xFFFFFFFE + 8
    // becomes 6. Further cases aim at arithmetic: a granule position of 10 with a pre-skip of 3000
    // would give a negative length, and a zero sample or byte rate a division by zero.
    return {
        {"Id3FrameLongerThanTag", "a.mp3",
         QByteArray("ID3\x03\x00\x00", 6) + syncsafe(20) + "TIT2" + be32(0x7FFFFFF0) + QByteArray(2, '\0') + "xxxxxx"},
        {"Id3TagClaimsHugeSize", "b.mp3", QByteArray("ID3\x04\x00\x00", 6) + syncsafe(0x0FFFFFFF) + id3Frame("TIT2", "x", true)},
        {"Id3ExtendedHeaderPastEnd", "c.mp3", QByteArray("ID3\x04\x00\x40", 6) + syncsafe(8) + syncsafe(0x0FFFFFFF) + "abcd"},
        {"Id3UnsyncAndTinyDataLengthFrame", "d.mp3",
         id3Tag(QByteArray("TIT2") + syncsafe(2) + QByteArray::fromHex("0003") + QByteArray("\xFF\x00", 2), 4, 0x80)},
        {"Id3CompressedV22", "e.mp3", id3Tag(id3Frame("TT2", "x"), 2, 0x40)},
        {"ValidMp3", "f.mp3", id3Song("T", "A", "B", "1") + mp3Frames(2, 1000)},
        {"VorbisCountAndLengthLie", "g.ogg", oggPage({QByteArray("\x01vorbis") + le32(0) + char(2) + le32(44100)}, 0, 2)
             + oggPage({QByteArray("\x03vorbis") + le32(0xFFFFFFF0) + "v" + le32(0xFFFFFFFF)}, 0)},
        {"VorbisHugeEntryCount", "h.ogg",
         oggPage({QByteArray("\x01vorbis") + le32(0) + char(2) + le32(44100)}, 0, 2)
             + oggPage({QByteArray("\x03vorbis") + vorbisComment({"TITLE=x"}, 0xFFFFFFFF)}, 0)},
        {"ValidOpus", "i.opus", oggOpus({"TITLE=T"}, 312, 1000)},
        {"OpusGranuleBeforePreSkip", "j.opus", oggOpus({"TITLE=T"}, 3000, 10)},
        {"FlacBlockLengthsLie", "k.flac", QByteArray("fLaC") + QByteArray::fromHex("00FFFFFF") + QByteArray(10, '\x7F')},
        {"ValidFlac", "l.flac", flac({"TITLE=T"}, 44100, 1000)},
        {"FlacZeroRate", "m.flac", flac({}, 0, 1000)},
        {"WavChunkSizesLie", "n.wav", QByteArray("RIFF") + le32(100) + "WAVE" + "LIST" + le32(0xFFFFFFFE) + "data"},
        {"WavZeroByteRate", "o.wav", QByteArray("RIFF") + le32(100) + "WAVE" + "fmt " + le32(16) + QByteArray(16, '\0')
             + "data" + le32(8) + QByteArray(8, '\0')},
    };
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostileTagTest, ::testing::ValuesIn(hostileCases()),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TagReaderTest, MissingOrUnreadableFilesGiveTheNameOnly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const AudioTags missing = readAudioTags(QDir(dir.path()).filePath("Gone.mp3"));
    EXPECT_EQ(missing.title, "Gone");
    EXPECT_EQ(missing.durationSeconds, 0.0);

    // A directory exists under the path but cannot be opened as a file, which is a different
    // failure from a missing one.
    QDir(dir.path()).mkdir("Folder.flac");
    EXPECT_EQ(readAudioTags(QDir(dir.path()).filePath("Folder.flac")).title, "Folder");
}

TEST(TagReaderTest, TrackNumbers)
{
    EXPECT_EQ(parseTrackNumber("4"), 4);
    // Blanks around the text are ignored and the total after the slash is dropped; text that does
    // not start with a number, and negative numbers, give 0.
    EXPECT_EQ(parseTrackNumber(" 04/10 "), 4);
    EXPECT_EQ(parseTrackNumber("A1"), 0);
    EXPECT_EQ(parseTrackNumber("-2"), 0);
    EXPECT_EQ(parseTrackNumber(""), 0);
}

} // namespace

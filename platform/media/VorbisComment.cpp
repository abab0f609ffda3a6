#include "platform/media/ByteReader.h"
#include "platform/media/FormatReaders.h"

namespace platform::media::formats {
namespace {

// A hostile count may claim billions of entries; real files carry a few dozen.
constexpr quint32 kMaxComments = 10000;

} // namespace

AudioTags parseVorbisComment(const QByteArray &block)
{
    AudioTags tags;
    ByteReader reader(block);
    reader.skip(qsizetype(reader.le32())); // vendor string
    const quint32 count = reader.le32();
    // Entries before a truncated one are kept: a cut-off cover picture at the
    // end must not cost the title.
    for (quint32 i = 0; reader.ok() && i < count && i < kMaxComments; ++i) {
        const quint32 length = reader.le32();
        const QByteArray entry = reader.bytes(qsizetype(length));
        if (!reader.ok())
            break;
        const qsizetype equals = entry.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = entry.left(equals).toUpper();
        const QString value = QString::fromUtf8(entry.mid(equals + 1)).trimmed();
        auto set = [&](QString *field) {
            if (field->isEmpty())
                *field = value;
        };
        if (key == "TITLE")
            set(&tags.title);
        else if (key == "ARTIST")
            set(&tags.artist);
        else if (key == "ALBUM")
            set(&tags.albumTitle);
        else if (key == "ALBUMARTIST" || key == "ALBUM ARTIST")
            set(&tags.albumArtist);
        else if (key == "TRACKNUMBER" && tags.trackNumber <= 0)
            tags.trackNumber = parseTrackNumber(value);
    }
    return tags;
}

} // namespace platform::media::formats

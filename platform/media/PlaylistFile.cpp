/*
 * Turns playlist text into canonical paths of existing audio files. The bytes are decoded, split
 * into lines and resolved one by one against the playlist's folder; an entry that resolves to an
 * empty string or fails the file checks is dropped without stopping the rest. Repeated entries are
 * kept.
 */
#include "platform/media/PlaylistFile.h"

#include "platform/media/TagReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

namespace platform::media {
namespace {

// Playlists are short text files; anything larger is not read past this.
constexpr qint64 kMaxPlaylistBytes = 4 * 1024 * 1024;
constexpr int kMaxEntries = 20000;

QString decode(const QByteArray &contents)
{
    // .m3u8 is UTF-8; plain .m3u is often Latin-1 from older players.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(contents);
    // One invalid UTF-8 sequence switches the whole text to Latin-1, which accepts every byte.
    if (utf8.hasError())
        text = QString::fromLatin1(contents);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString resolveEntry(const QString &entry, const QDir &base)
{
    const qsizetype scheme = entry.indexOf(QLatin1String("://"));
    if (entry.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(entry);
        return url.isValid() && url.isLocalFile() ? url.toLocalFile() : QString();
    }
    if (scheme > 0)
        return {}; // streams and other remote entries are not songs of this library
    return QDir::isAbsolutePath(entry) ? entry : base.filePath(entry);
}

} // namespace

bool isPlaylistFileName(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == QLatin1String("m3u") || suffix == QLatin1String("m3u8");
}

QStringList parsePlaylist(const QByteArray &contents, const QString &baseFolder)
{
    const QDir base(baseFolder);
    QStringList paths;
    const QStringList lines = decode(contents).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        // The limit counts accepted paths, so comments and skipped entries do not use it up.
        if (paths.size() >= kMaxEntries)
            break;
        // Trimming also takes off the carriage return that CRLF files leave after the split.
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString path = resolveEntry(line, base);
        if (path.isEmpty())
            continue;
        const QFileInfo info(path);
        if (!info.isFile() || !isAudioFileName(info.fileName()))
            continue;
        const QString canonical = info.canonicalFilePath();
        if (!canonical.isEmpty())
            paths.append(canonical);
    }
    return paths;
}

QStringList readPlaylistFile(const QString &playlistPath)
{
    QFile file(playlistPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parsePlaylist(file.read(kMaxPlaylistBytes), QFileInfo(playlistPath).absolutePath());
}

} // namespace platform::media

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform::media {

bool isPlaylistFileName(const QString &fileName);

// The songs an .m3u / .m3u8 playlist names, in its order, as canonical paths.
// Lines starting with '#' are comments (extended-M3U info included). An entry
// is a path relative to the playlist's folder, an absolute path or a file://
// URL; it is taken literally (no ~, variables or globbing) and kept only when
// it names an existing audio file. Other URLs and missing files are skipped.
QStringList readPlaylistFile(const QString &playlistPath);

// The same for playlist text already read; `baseFolder` anchors relative
// entries.
QStringList parsePlaylist(const QByteArray &contents, const QString &baseFolder);

} // namespace platform::media

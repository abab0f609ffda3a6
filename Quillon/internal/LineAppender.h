#pragma once

#include <QByteArray>
#include <QString>

namespace quillon::detail {

// Appends `line` to the file at `path` with a single write, so lines of
// concurrent writers never interleave. A missing file is created with mode
// 0600; when `folder` has gone missing since the logger started it is
// created again (0700) first. Symbolic links are not followed. On a short
// write the partial line is cut off again where possible. False, with the
// reason on the console, unless the whole line was written.
bool appendLine(const QString &path, const QByteArray &line, const QString &folder);

} // namespace quillon::detail

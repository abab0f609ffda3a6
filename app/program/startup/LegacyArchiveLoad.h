#pragma once

#include <QString>

#include <memory>

class UserData;

// Reads the legacy archive at launch. A file that exists but does not
// decode is moved aside (kept whole for a later look) so that the next save
// of the new object cannot overwrite it; the launch then goes on with a new
// UserData, which the one-time migration treats as no data at all.
namespace LegacyArchiveLoad {

// Where an unreadable archive at `path` is kept: `path` + ".unreadable",
// with a number added when that name is taken.
QString asidePath(const QString &path);

// The object of the archive at `path`; a new one when there is no file or
// it does not decode (the file is then moved to asidePath()).
std::shared_ptr<UserData> load(const QString &path);

} // namespace LegacyArchiveLoad

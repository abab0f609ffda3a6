#pragma once

#include <QByteArray>
#include <QString>

// The app's own folders, laid out as on the phone inside the app's data
// directory (from Qt's standard paths, so tests isolate them through HOME and
// XDG_DATA_HOME):
//   <root>/Documents
//   <root>/Library
//   <root>/Library/Caches
//   <root>/Library/Preferences
// Each accessor creates its folder (0700) when missing and answers the path,
// or an empty string when it cannot be created.
namespace platform::AppFolders {

QString root();
QString documents();
QString library();
QString caches();
QString preferences();

// Creates `path` and its missing parents; folders this call creates get mode
// 0700. True when the folder exists afterwards.
bool ensureFolder(const QString &path);

} // namespace platform::AppFolders

// "Complete file protection" for user data: files readable and writable by
// the owner only (0600), written so a failure is reported, never hidden.
namespace platform::FileProtection {

enum class Write {
    Atomic,  // through a temporary file renamed over the target
    InPlace, // created or truncated in place, in one write
};

// Writes `bytes` to `path` with mode 0600. False (with a warning on the
// console naming the file and the reason) when anything fails.
bool writeFile(const QString &path, const QByteArray &bytes, Write how = Write::Atomic);

// Sets mode 0600 on an existing file.
bool protect(const QString &path);

} // namespace platform::FileProtection

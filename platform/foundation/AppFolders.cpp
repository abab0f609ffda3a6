/*
 * Builds the app's folder tree below Qt's generic data location and writes owner-only files. The
 * named folders go through subfolder(), which joins a relative name to root() and has
 * ensureFolder() create what is missing; an empty string passes along as the sign of failure.
 * root() only computes its path, and writeFile() creates no folder, so the target's folder has to
 * exist first.
 */
#include "platform/foundation/AppFolders.h"

#include "platform/foundation/Logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform::AppFolders {

namespace {

constexpr QFile::Permissions kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

QString appName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("kova") : name;
}

QString subfolder(const QString &relative)
{
    const QString base = root();
    if (base.isEmpty())
        return {};
    const QString path = relative.isEmpty() ? base : base + QLatin1Char('/') + relative;
    return ensureFolder(path) ? path : QString();
}

} // namespace

QString root()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    return data + QLatin1Char('/') + appName();
}

QString documents() { return subfolder(QStringLiteral("Documents")); }
QString library() { return subfolder(QStringLiteral("Library")); }
QString caches() { return subfolder(QStringLiteral("Library/Caches")); }
QString preferences() { return subfolder(QStringLiteral("Library/Preferences")); }

bool ensureFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    QFileInfo info(path);
    if (info.isDir())
        return true;
    if (info.exists())
        return false; // a file is in the way

    // Create parents one by one so each new folder gets owner-only access.
    const QString parent = info.absolutePath();
    // The recursion ends at the first parent that exists: with /a present, /a/b/c asks for /a/b,
    // which asks for /a, and then b and c are made in turn.
    if (parent != info.absoluteFilePath() && !ensureFolder(parent))
        return false;
    // mkdir() also fails when another thread or process made the folder since the check above; a
    // new QFileInfo sees that, and it counts as success.
    if (!QDir().mkdir(path) && !QFileInfo(path).isDir()) {
        qCWarning(lcPlatform) << "cannot create folder" << path;
        return false;
    }
    QFile::setPermissions(path, kOwnerFolder);
    return true;
}

} // namespace platform::AppFolders

namespace platform::FileProtection {

namespace {
constexpr QFile::Permissions kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;
}

bool writeFile(const QString &path, const QByteArray &bytes, Write how)
{
    if (how == Write::Atomic) {
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            qCWarning(lcPlatform) << "cannot write" << path << file.errorString();
            return false;
        }
        // Set on the temporary file, so the target has this mode as soon as commit() renames it. A
        // return before that leaves the old target as it was.
        file.setPermissions(kOwnerFile);
        if (file.write(bytes) != bytes.size() || !file.commit()) {
            qCWarning(lcPlatform) << "cannot write" << path << file.errorString();
            return false;
        }
        return true;
    }

    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qCWarning(lcPlatform) << "cannot write" << path << file.errorString();
        return false;
    }
    file.setPermissions(kOwnerFile);
    // flush() empties Qt's buffer here, because a write error that showed up only on closing would
    // not reach the result.
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    if (!written)
        qCWarning(lcPlatform) << "cannot write" << path << file.errorString();
    return written;
}

bool protect(const QString &path)
{
    return QFile::setPermissions(path, kOwnerFile);
}

} // namespace platform::FileProtection

/*
 * Loads the legacy archive and, when the file is there but unreadable, renames it to a free name.
 * The caller gets the loaded object either way, even if the rename fails.
 */
#include "app/program/startup/LegacyArchiveLoad.h"

#include "app/services/history/UserData.h"
#include "platform/foundation/Logging.h"

#include <QFile>
#include <QFileInfo>

namespace LegacyArchiveLoad {

QString asidePath(const QString &path)
{
    const QString base = path + QStringLiteral(".unreadable");
    QString candidate = base;
    // Stops at the first free name: with "x.unreadable" and "x.unreadable1" taken, the result is
    // "x.unreadable2".
    for (int number = 1; QFileInfo::exists(candidate); ++number)
        candidate = base + QString::number(number);
    return candidate;
}

std::shared_ptr<UserData> load(const QString &path)
{
    auto data = UserData::loadFromFile(path);
    if (data->readFromArchive() || path.isEmpty() || !QFileInfo::exists(path))
        return data;
    const QString aside = asidePath(path);
    if (QFile::rename(path, aside)) {
        qCWarning(lcPlatform).noquote() << QStringLiteral("legacy archive unreadable, kept as %1").arg(aside);
    } else {
        qCWarning(lcPlatform).noquote() << QStringLiteral("legacy archive unreadable and could not be moved aside");
    }
    return data;
}

} // namespace LegacyArchiveLoad

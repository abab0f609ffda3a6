/*
 * Finds or makes the documentation folder, first removing a file or link that holds its name.
 */
#include "platform/store/StoreFolders.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Logging.h"

#include <QFile>
#include <QFileInfo>

namespace platform::StoreFolders {

QString documentationDirectory()
{
    const QString library = AppFolders::library();
    if (library.isEmpty())
        return {};
    const QString path = library + QStringLiteral("/Documentation");
    const QFileInfo info(path);
    // exists() follows links and is false for one whose target is gone, so links are asked about
    // separately. Removing a link leaves its target alone.
    if (info.exists() || info.isSymLink()) {
        if (info.isDir() && !info.isSymLink())
            return path;
        // Something else holds the name: it gives way to the folder.
        if (!QFile::remove(path))
            qCWarning(lcPlatform) << "cannot remove" << path;
    }
    return AppFolders::ensureFolder(path) ? path : QString();
}

} // namespace platform::StoreFolders

/*
 * Points the process's home and XDG folders below one root, which main does before it creates the
 * application, so that later path lookups land there.
 */
#include "tests/support/TempHome.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>

namespace kova::test {

namespace {
// Null until setUpTempHome has run.
QString g_home;
}

void setUpTempHome(const QString &root)
{
    g_home = root;
    const QDir dir(root);
    for (const char *sub : {"data", "config", "cache", "runtime"})
        dir.mkpath(QLatin1String(sub));
    qputenv("HOME", root.toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (root + QStringLiteral("/cache")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (root + QStringLiteral("/runtime")).toUtf8());
    // XDG wants the runtime folder open to its owner alone (0700); mkpath leaves the mode to the
    // umask.
    QFile::setPermissions(root + QStringLiteral("/runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QString tempHome()
{
    return g_home;
}

void resetAppData()
{
    QDir(platform::AppFolders::root()).removeRecursively();
    // Comes after the removal: reloading first would read the old preferences back in.
    platform::UserDefaults::standard().reloadFromDisk();
}

} // namespace kova::test

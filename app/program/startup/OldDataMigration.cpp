/*
 * Runs the legacy import behind two records of completion, the helper's own flag and a marker
 * file, and brings them into agreement on each run. An unopened store stops it before either is
 * touched.
 */
#include "app/program/startup/OldDataMigration.h"

#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/DataConvertHelper.h"
#include "platform/foundation/AppFolders.h"
#include "platform/store/StoreFolders.h"

#include <QFileInfo>

namespace OldDataMigration {

QString markerPath()
{
    const QString directory = platform::StoreFolders::documentationDirectory();
    return directory.isEmpty() ? QString() : directory + QStringLiteral("/KovaModel.migrated");
}

std::optional<platform::Error> logStoreError()
{
    return CoreDataDBProvider::centralDbProvider()->setupError();
}

void runOnce(const UserData &userData, const QString &archivePath)
{
    if (logStoreError())
        return;
    const QString marker = markerPath();
    DataConvertHelper helper;
    // Must come before the conversion: it restores a lost flag from the marker, so the store is
    // not emptied again.
    if (!helper.isConvertedFromFile() && !marker.isEmpty() && QFileInfo::exists(marker))
        helper.setConvertSuccess();
    helper.convertFromAllOldData(userData, archivePath);
    // Written only once the helper reports success, so a failed import leaves no marker.
    if (helper.isConvertedFromFile() && !marker.isEmpty() && !QFileInfo::exists(marker))
        platform::FileProtection::writeFile(marker, QByteArray("1\n"), platform::FileProtection::Write::Atomic);
}

} // namespace OldDataMigration

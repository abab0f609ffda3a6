#pragma once

#include "platform/foundation/Error.h"

#include <QString>

#include <optional>

class UserData;

// The launch's one-time move of the legacy archive into the preferences and
// the log store (DataConvertHelper). The migration empties the store before
// it imports, so it must never run twice: besides the preference flag, a
// marker file beside the store says it is done, and a marker alone (the
// preferences were lost) counts as done.
namespace OldDataMigration {

// "KovaModel.migrated" in the store's folder; empty without a folder.
QString markerPath();

// Runs the migration unless it is done; writes the marker once it is.
// Nothing runs while the log store cannot be opened (it runs at a later
// launch). `archivePath`: where `userData` was read from.
void runOnce(const UserData &userData, const QString &archivePath);

// Why the app's log store could not be opened; nothing when it is open.
std::optional<platform::Error> logStoreError();

} // namespace OldDataMigration

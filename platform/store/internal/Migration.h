#pragma once

#include "platform/foundation/Error.h"
#include "platform/store/ObjectModel.h"

#include <optional>

struct sqlite3;

namespace platform::sqlite {

// Brings the tables on `db` from layout `fromVersion` up to the model's
// version with the model's steps, and records the new version. Runs inside
// the caller's transaction, which the caller rolls back on an error: a step
// that is missing or fails, or steps that leave a column of another type,
// nullability or default than the model's.
std::optional<Error> migrate(sqlite3 *db, const ObjectModel &model, int fromVersion);

} // namespace platform::sqlite

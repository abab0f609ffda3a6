#pragma once

#include "platform/foundation/Error.h"

#include <QString>

namespace platform::StoreErrors {

// Domain of every error the object store reports.
inline const QString kDomain = QStringLiteral("KovaStoreErrorDomain");

// Codes of the store's own refusals. Failures of SQLite itself keep SQLite's
// extended result code (always below 1000) so they can be told apart.
enum Code {
    StoreNotOpen = 1001,      // the store could not be opened; nothing can be read or written
    UnknownEntity = 1002,     // the entity is not part of the model
    UnknownAttribute = 1003,  // a condition or sort names an attribute the entity lacks
    InvalidValue = 1004,      // a condition's value cannot be compared with the attribute
    IncompatibleStore = 1005, // the file is not a store of this model (or of a newer version, or of an older one no step leads up from)
    ForeignObject = 1006,     // an object of another context, or of none, was involved in a save
    WrongThread = 1007,       // the context was used off the thread that made it
};

Error make(int code, const QString &description);

} // namespace platform::StoreErrors

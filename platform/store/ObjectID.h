#pragma once

#include <QString>

namespace platform {

// Identity of one object of a store. A saved object has a permanent ID whose
// URI ("x-kova-store://<store uuid>/<Entity>/p<primary key>") stays the same
// for the life of the row and is never given to another row; an object not
// yet saved has a temporary one ("x-kova-store:///<Entity>/t<n>") that
// changes when it is saved.
struct ObjectID
{
    QString storeIdentifier;
    QString entityName;
    qint64 primaryKey = 0;  // 0 while temporary
    quint64 temporaryId = 0;

    bool isTemporaryID() const { return primaryKey <= 0; }
    QString uriRepresentation() const;

    bool operator==(const ObjectID &other) const = default;
};

} // namespace platform

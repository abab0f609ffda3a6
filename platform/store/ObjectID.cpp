/*
 * Builds an object's URI, from temporaryId while primaryKey is zero or less and from primaryKey
 * afterwards.
 */
#include "platform/store/ObjectID.h"

namespace platform {

QString ObjectID::uriRepresentation() const
{
    if (isTemporaryID())
        return QStringLiteral("x-kova-store:///%1/t%2").arg(entityName).arg(temporaryId);
    return QStringLiteral("x-kova-store://%1/%2/p%3").arg(storeIdentifier, entityName).arg(primaryKey);
}

} // namespace platform

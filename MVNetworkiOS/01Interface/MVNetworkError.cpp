/*
 * Supplies the error that the path-based entry points report when they get an empty path.
 */
#include "MVNetworkiOS/01Interface/MVNetworkError.h"

namespace mvnetwork {

platform::Error MVNetworkError::pathNullError()
{
    return platform::Error::make(QStringLiteral("path can't be null"), 8001,
                                 QStringLiteral("path can't be null"));
}

} // namespace mvnetwork

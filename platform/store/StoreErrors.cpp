/*
 * Builds the store's errors, all under one shared domain.
 */
#include "platform/store/StoreErrors.h"

namespace platform::StoreErrors {

Error make(int code, const QString &description)
{
    return Error::make(kDomain, code, description);
}

} // namespace platform::StoreErrors

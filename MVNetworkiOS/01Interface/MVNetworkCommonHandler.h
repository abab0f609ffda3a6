#pragma once

#include "platform/foundation/Error.h"

#include <QVariant>

#include <optional>

namespace mvnetwork {

class MVNetworkCommonHandler
{
public:
    virtual ~MVNetworkCommonHandler() = default;
    // Part of the source's contract; the library never calls it.
    virtual bool handleResponse(qint64 statusCode, const QVariant &response,
                                const std::optional<platform::Error> &error) = 0;
};

} // namespace mvnetwork

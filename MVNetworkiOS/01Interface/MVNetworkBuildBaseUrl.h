#pragma once

#include <QString>

namespace mvnetwork {

class MVNetworkBuildBaseUrl
{
public:
    virtual ~MVNetworkBuildBaseUrl() = default;
    // The absolute URL text for a path that is not a URL itself. The library
    // also asks for "/" to learn the origin that may receive the common
    // header (MVCommonHeaderPolicy).
    virtual QString buildUrlByPath(const QString &path) = 0;
};

} // namespace mvnetwork

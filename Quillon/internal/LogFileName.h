#pragma once

#include <QString>

namespace platform {
class Bundle;
}

namespace quillon::detail {

// The base name of the log files for `bundle`: its CFBundleName as text, or
// "AppName" when it has none, followed by "_iOS_security.log". A name that
// could leave the log folder has its slashes replaced.
QString logFileNameFor(const platform::Bundle &bundle);

} // namespace quillon::detail

#pragma once

#include "app/base/foundation/DateFormatter.h"

namespace DateFormatterExtension {

// A new formatter in the fixed "en_US_POSIX" locale, for machine-readable
// dates; format and time zone are left to the caller.
DateFormatter POSIXFormatter();

} // namespace DateFormatterExtension

#pragma once

// Test seam, not part of the library's interface: forgets the application
// name and version read from the bundle, so the next event reads them again
// (tests point the main bundle at an Info.plist of their own).
namespace quillon::detail {
void resetCommonDataForTesting();
}

#pragma once

namespace movaratolvern::detail {

// The installation marker "MTLoggedInKey" in the standard user defaults:
// false only before the first setup of a fresh installation, when the
// keychain may still hold items of an earlier one.
bool isLoggedInMarkerSet();
// Sets it to true and synchronises the defaults.
void markLoggedIn();

} // namespace movaratolvern::detail

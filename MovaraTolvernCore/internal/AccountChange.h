#pragma once

#include <QRecursiveMutex>

namespace movaratolvern::detail {

// Held while the signed-in account changes together with the keychain items
// that mirror it: setup, sign-in, cacheToken, sign-out, and the install of a
// refreshed token or a loaded user. A sign-in client may complete on its own
// thread while a refresh or user answer arrives on the main thread; without
// this, an answer meant for the account being replaced could still write its
// token or user into the keychain after the new account's, and the next
// launch would restore the wrong session. Nothing that blocks on another
// thread runs while it is held (completions only queue work).
// Defined with the facade, which owns the signed-in account.
QRecursiveMutex &accountChangeMutex();

} // namespace movaratolvern::detail

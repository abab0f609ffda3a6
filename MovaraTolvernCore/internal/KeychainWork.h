#pragma once

#include <chrono>
#include <functional>

namespace movaratolvern::detail {

// The sign-on core's keychain calls, made on a thread of their own, one at a
// time in the order they were handed over: a keychain may take its time
// (a keyring that shows an unlock prompt, a Secret Service that does not
// answer), and nothing of it may hold the main thread. Work handed over
// under the account-change lock reaches the keychain in the order the
// account changed, so the keychain ends up mirroring the last change.
//
// Work still queued when the process ends normally is done first (as far as
// the keychain still answers then): a token handed over is stored. A program
// that must not wait on a keychain without end asks waitForKeychainWork with
// a bound first and ends without its static teardown when it runs out.
void runKeychainWork(std::function<void()> work);

// Blocks until every piece of work handed over so far has been done. Only
// for tests and for the process's end; never on the main thread of a
// running program.
void waitForKeychainWork();
// The same, for at most `bound`: whether everything was done by then.
bool waitForKeychainWork(std::chrono::milliseconds bound);

} // namespace movaratolvern::detail

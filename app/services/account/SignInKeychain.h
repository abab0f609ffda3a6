#pragma once

#include <functional>

// What the sign-in manager does around the sign-on core's keychain, which
// it never waits for on the main thread.
namespace SignInKeychain {

// How the wait for the keychain after a sign-in shows: `begins` when the
// token has come, `ends` when the keychain has stored it (both on the main
// thread, before the sign-in's completion and its post-sign-in steps). The
// launch installs the screen kit's busy overlay; without one nothing shows.
struct Wait
{
    std::function<void()> begins;
    std::function<void()> ends;
};
void setWait(Wait wait);
const Wait &wait();

// Runs `work` on the main thread once the sign-on core has restored the
// signed-in account from the keychain (isLoggedIn() answers for this launch
// from then on).
void afterRestore(std::function<void()> work);

} // namespace SignInKeychain

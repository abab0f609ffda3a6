/*
 * Holds the one Wait shared by the process and passes restore work on to the sign-on core.
 */
#include "app/services/account/SignInKeychain.h"

#include "MovaraTolvernCore/MovaraTolvern.h"

namespace SignInKeychain {

namespace {

Wait &installedWait()
{
    // Made on first use, with both callbacks empty until setWait() is called.
    static Wait wait;
    return wait;
}

} // namespace

void setWait(Wait wait)
{
    installedWait() = std::move(wait);
}

const Wait &wait()
{
    return installedWait();
}

void afterRestore(std::function<void()> work)
{
    movaratolvern::MovaraTolvern::afterRestore(std::move(work));
}

} // namespace SignInKeychain

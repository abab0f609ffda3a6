/*
 * Holds the installed session in a function-local static; installed() lends a raw pointer without
 * ownership, so callers shouldn't keep it across install().
 */
#include "platform/ui/SocialSession.h"

namespace platform::ui {

namespace {
std::shared_ptr<SocialSession> &installedSession()
{
    static std::shared_ptr<SocialSession> session;
    return session;
}
} // namespace

SocialSession *SocialSession::installed()
{
    return installedSession().get();
}

void SocialSession::install(std::shared_ptr<SocialSession> session)
{
    installedSession() = std::move(session);
}

} // namespace platform::ui

/*
 * Holds the one installed implementation in a function-local static, created on first use.
 * current() lends a plain pointer without sharing ownership, so fetch it again rather than keep it
 * across a setCurrent().
 */
#include "app/screenkit/shell/LogCommunityScreens.h"

namespace {
std::shared_ptr<LogCommunityScreens> &installed()
{
    static std::shared_ptr<LogCommunityScreens> screens;
    return screens;
}
} // namespace

LogCommunityScreens *LogCommunityScreens::current()
{
    return installed().get();
}

void LogCommunityScreens::setCurrent(std::shared_ptr<LogCommunityScreens> screens)
{
    installed() = std::move(screens);
}

/*
 * Holds two replaceable hooks, one reading a counter by key and one publishing, and forwards calls
 * to them; an empty hook gives 0 or no action.
 */
#include "app/screenkit/links/CommunityBadgeCounters.h"

namespace CommunityBadgeCounters {

namespace {

struct Installed
{
    Counter counter;
    Publisher publisher;
};

Installed &installed()
{
    // Created on first use and kept for the process.
    static Installed hooks;
    return hooks;
}

} // namespace

void install(Counter counter, Publisher publisher)
{
    installed() = {std::move(counter), std::move(publisher)};
}

int countForKey(const QString &key)
{
    return installed().counter ? installed().counter(key) : 0;
}

void publish()
{
    if (installed().publisher)
        installed().publisher();
}

} // namespace CommunityBadgeCounters

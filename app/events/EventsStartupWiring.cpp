#include "app/events/EventsStartupWiring.h"

#include "app/events/NetworkEventActionCounter.h"

namespace EventsStartupWiring {

void install()
{
    NetworkEventActionCounter::install();
}

} // namespace EventsStartupWiring

#include "app/events/EventsStartupWiring.h"

#include "app/events/LocalPlaceGeocoder.h"
#include "app/events/NetworkEventActionCounter.h"

namespace EventsStartupWiring {

void install()
{
    NetworkEventActionCounter::install();
    // No online geocoder: positions name the place the user chose.
    LocalPlaceGeocoder::install();
}

} // namespace EventsStartupWiring

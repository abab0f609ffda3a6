#include "app/services/events/EventsStartupWiring.h"

#include "app/services/events/LocalPlaceGeocoder.h"
#include "app/services/events/NetworkEventActionCounter.h"

namespace EventsStartupWiring {

void install()
{
    NetworkEventActionCounter::install();
    // No online geocoder: positions name the place the user chose.
    LocalPlaceGeocoder::install();
}

} // namespace EventsStartupWiring

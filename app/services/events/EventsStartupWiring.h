#pragma once

// What program start sets up for the event search: the badge manager's
// event-action counter posts to the event service, and positions are
// named by the local geocoder.
namespace EventsStartupWiring {

void install();

} // namespace EventsStartupWiring

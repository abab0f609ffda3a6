/*
 * Keeps the process's current geocoder in one shared slot, filled with the failing base class on
 * first use.
 */
#include "platform/location/ReverseGeocoder.h"

#include "platform/dispatch/Dispatch.h"

namespace platform {

namespace {

std::shared_ptr<ReverseGeocoder> &slot()
{
    static std::shared_ptr<ReverseGeocoder> geocoder = std::make_shared<ReverseGeocoder>();
    return geocoder;
}

} // namespace

void ReverseGeocoder::reverseGeocodeLocation(const Location &, Completion completion)
{
    // Calling an empty std::function would throw, so there is nothing to queue.
    if (!completion)
        return;
    Dispatch::runOnMainThread([completion = std::move(completion)] {
        completion({}, Error::make(kGeocoderErrorDomain, NoGeocoder, QStringLiteral("No geocoder is available.")));
    });
}

std::shared_ptr<ReverseGeocoder> ReverseGeocoder::current()
{
    return slot();
}

void ReverseGeocoder::setCurrent(std::shared_ptr<ReverseGeocoder> geocoder)
{
    // Whoever still holds the earlier geocoder from current() keeps it alive; only later calls see
    // the new one.
    slot() = geocoder ? std::move(geocoder) : std::make_shared<ReverseGeocoder>();
}

} // namespace platform

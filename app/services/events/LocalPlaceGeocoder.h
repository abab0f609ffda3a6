#pragma once

#include "platform/location/ReverseGeocoder.h"

// The reverse geocoder the app installs, since it calls no online one: it
// answers any position with the place the user last typed or chose (the
// stored Local place of the search settings: its name as the locality, its
// ZIP), marked as user-provided. With no such place it fails with
// "reverse Geocode ErrorDomain" -1, and callers fall back as they would
// without a fix ("USA", everywhere).
class LocalPlaceGeocoder : public platform::ReverseGeocoder
{
public:
    void reverseGeocodeLocation(const platform::Location &location, Completion completion) override;

    static void install();
};

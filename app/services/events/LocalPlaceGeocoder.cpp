/*
 * Answers a reverse-geocoding request from the stored search settings and ignores the position it
 * is given. The settings are read during the call and the outcome is handed over on the main
 * thread, so a later change of place does not alter an answer already under way.
 */
#include "app/services/events/LocalPlaceGeocoder.h"

#include "app/services/events/GPSLocationPicker.h"
#include "app/services/events/MovaraSearchSettings.h"

#include "platform/dispatch/Dispatch.h"

void LocalPlaceGeocoder::reverseGeocodeLocation(const platform::Location &, Completion completion)
{
    if (!completion)
        return;
    const auto settings = MovaraSearchSettings::searchSettings();
    const bool local = settings->searchScope == MovaraSearchSettings::kScopeLocal;
    QString name = settings->locationName;
    QString zip = settings->locationZIP;
    // Name and ZIP are replaced together, so the ZIP of one place is not paired with the name of
    // another. A location without a name leaves the settings' own pair in use.
    if (settings->location && !settings->location->name.isEmpty()) {
        name = settings->location->name;
        zip = settings->location->zip;
    }
    platform::Dispatch::runOnMainThread([completion = std::move(completion), local, name, zip] {
        if (!local || name.trimmed().isEmpty()) {
            completion({}, platform::Error::make(GPSLocationPicker::kReverseGeocodeErrorDomain, -1,
                                                 QStringLiteral("No place has been chosen.")));
            return;
        }
        platform::Placemark placemark;
        placemark.locality = name;
        placemark.postalCode = zip;
        placemark.isUserProvided = true;
        completion({placemark}, std::nullopt);
    });
}

void LocalPlaceGeocoder::install()
{
    platform::ReverseGeocoder::setCurrent(std::make_shared<LocalPlaceGeocoder>());
}

#pragma once

#include "platform/foundation/Error.h"
#include "platform/location/Location.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

// A place as a geocoder names it. Empty fields are unknown.
struct Placemark
{
    QString locality;             // city or town
    QString administrativeArea;   // state or province, as the geocoder writes it
    QString isoCountryCode;       // "US"
    QString country;              // the country's name
    QString postalCode;
    // The place comes from what the user typed or chose, not from a
    // position the device measured.
    bool isUserProvided = false;

    bool operator==(const Placemark &) const = default;
};

// Turns a position into the places there. The program calls no online
// geocoder: the app installs its own, tests a fake. The default answers
// every request with kGeocoderErrorDomain / NoGeocoder. Answers arrive on
// the main thread, never inside the call. Main thread only.
class ReverseGeocoder
{
public:
    // Places (possibly none) and no error, or an error.
    using Completion = std::function<void(const QList<Placemark> &placemarks, const std::optional<Error> &error)>;

    static inline const QString kGeocoderErrorDomain = QStringLiteral("GeocoderErrorDomain");
    enum ErrorCode { NoGeocoder = 1 };

    virtual ~ReverseGeocoder() = default;
    virtual void reverseGeocodeLocation(const Location &location, Completion completion);

    static std::shared_ptr<ReverseGeocoder> current();
    // nullptr restores the default.
    static void setCurrent(std::shared_ptr<ReverseGeocoder> geocoder);
};

} // namespace platform

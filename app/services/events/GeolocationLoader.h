#pragma once

#include "app/services/events/Location.h"

#include "platform/foundation/Error.h"

#include <QList>
#include <QVariant>

#include <memory>

namespace platform {
class HttpSessionManager;
}

class GeolocationLoaderDelegate
{
public:
    virtual ~GeolocationLoaderDelegate() = default;
    virtual void geolocationDidComplete(const QList<LocationPtr> &places) {}
    virtual void geolocationDidFail(const platform::Error &error) {}
};

// Looks a typed place up on a geocoding web service (JSON, "status" "OK"
// and "results" with "formatted_address" and "geometry"."location"). The
// fetch runs through the platform HTTP client, asynchronously, on a session
// of its own: https only, no credentials, no cookies. The service address
// is the app setting kGeolocationServiceURL, empty by default: without one
// (or with one that is not https) every lookup fails with code 13 and
// nothing is sent. Each outcome reaches the delegate on the main thread,
// never inside the call. Nothing in the app creates a loader today.
class GeolocationLoader
{
public:
    static inline const QString kGeolocationServiceURL = QStringLiteral("GeolocationServiceURL");
    static inline const QString kErrorDomain = QStringLiteral("GeolocationLoader");
    static constexpr int kFailedCode = 13;

    GeolocationLoader();
    ~GeolocationLoader();

    std::shared_ptr<GeolocationLoaderDelegate> delegate() const { return m_delegate; }
    void setDelegate(std::shared_ptr<GeolocationLoaderDelegate> delegate) { m_delegate = std::move(delegate); }

    void geolocateWithString(const QString &text);
    static QList<LocationPtr> parseGeocodingResults(const QVariant &answer);

private:
    void fail(const platform::Error &error);

    std::shared_ptr<GeolocationLoaderDelegate> m_delegate;
    std::shared_ptr<platform::HttpSessionManager> m_session;
    std::shared_ptr<GeolocationLoader *> m_self;
};

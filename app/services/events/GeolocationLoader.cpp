/*
 * Sends a typed address to the configured geocoding service and turns the JSON answer into
 * Location objects. A lookup checks the service address, issues one GET, then either parses the
 * results for the delegate or goes through fail(), which logs and posts to the main thread. The
 * request's callbacks hold a weak handle to the loader, so a request may outlive it.
 */
#include "app/services/events/GeolocationLoader.h"

#include "app/base/AppSettings.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/network/HttpSessionManager.h"

#include <QUrl>
#include <QVariantMap>

// m_self is a shared cell holding this. Callbacks keep weak copies, and the destructor nulls the
// cell, so a callback that has already locked it still sees the loader is gone.
GeolocationLoader::GeolocationLoader() : m_self(std::make_shared<GeolocationLoader *>(this)) {}

GeolocationLoader::~GeolocationLoader()
{
    *m_self = nullptr;
}

void GeolocationLoader::fail(const platform::Error &error)
{
    qWarning("%s:%d Error: %s", Q_FUNC_INFO, __LINE__, qPrintable(error.description));
    std::weak_ptr<GeolocationLoader *> self = m_self;
    // The delegate is read when the posted block runs, so one replaced in between gets the error.
    platform::Dispatch::runOnMainThread([self, error] {
        const auto loader = self.lock();
        if (loader && *loader && (*loader)->m_delegate)
            (*loader)->m_delegate->geolocationDidFail(error);
    });
}

void GeolocationLoader::geolocateWithString(const QString &text)
{
    const QUrl address(AppSettings::stringValue(kGeolocationServiceURL));
    if (!address.isValid() || address.scheme() != QStringLiteral("https") || address.host().isEmpty()
        || !address.userInfo().isEmpty()) {
        fail(platform::Error::make(kErrorDomain, kFailedCode, QStringLiteral("No geocoding service is set.")));
        return;
    }
    if (!m_session)
        m_session = std::make_shared<platform::HttpSessionManager>();
    std::weak_ptr<GeolocationLoader *> self = m_self;
    m_session->GET(
        address.toString(), QVariantMap{{QStringLiteral("address"), text}}, {}, {},
        [self](const platform::HttpTaskPtr &, const QVariant &answer) {
            const auto loader = self.lock();
            if (!loader || !*loader)
                return;
            // An answer that is not a map gives an empty status and takes the failure path.
            const QString status = answer.toMap().value(QStringLiteral("status")).toString();
            if (status != QStringLiteral("OK")) {
                qWarning("%s:%d Geolocation API failed with status: %s", Q_FUNC_INFO, __LINE__, qPrintable(status));
                (*loader)->fail(platform::Error::make(kErrorDomain, kFailedCode,
                                                      QStringLiteral("Geolocation failed: %1").arg(status)));
                return;
            }
            const QList<LocationPtr> places = parseGeocodingResults(answer);
            if ((*loader)->m_delegate)
                (*loader)->m_delegate->geolocationDidComplete(places);
        },
        [self](const platform::HttpTaskPtr &, const platform::Error &error) {
            const auto loader = self.lock();
            if (loader && *loader)
                (*loader)->fail(error);
        });
}

QList<LocationPtr> GeolocationLoader::parseGeocodingResults(const QVariant &answer)
{
    QList<LocationPtr> places;
    for (const QVariant &result : answer.toMap().value(QStringLiteral("results")).toList()) {
        const QVariantMap fields = result.toMap();
        const QVariantMap position =
            fields.value(QStringLiteral("geometry")).toMap().value(QStringLiteral("location")).toMap();
        // Missing members convert to an empty name or 0, so each result yields one place, in the
        // service's order.
        auto place = std::make_shared<Location>();
        place->name = fields.value(QStringLiteral("formatted_address")).toString();
        place->latitude = position.value(QStringLiteral("lat")).toDouble();
        place->longitude = position.value(QStringLiteral("lng")).toDouble();
        places << place;
    }
    return places;
}

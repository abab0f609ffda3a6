#pragma once

#include "app/services/coaching/GpsProvider.h"
#include "platform/location/LocationManager.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Fixes from the device's location service. Every fix is graded for the
// status display; only fixes accurate enough for a route reach the data
// delegate. Permission changes go to the permission delegate and, when
// granted, are recorded in the security log.
class SystemGpsProvider final : public GpsProvider, private platform::LocationManagerDelegate
{
public:
    SystemGpsProvider();
    ~SystemGpsProvider() override;

    platform::LocationManager &locationManager() { return *m_locationManager; }

    std::shared_ptr<GpsPermissonDelegate> permissonDelegate() const { return m_permissonDelegate.lock(); }
    void setPermissonDelegate(const std::weak_ptr<GpsPermissonDelegate> &delegate) { m_permissonDelegate = delegate; }

    // Authorised always or when in use, with location services on.
    bool gpsEnable() const override;
    // `status` is an authorisation raw value (3 always, 4 when in use).
    bool isEnableGpsForStatus(int status) const;
    bool canRequestForStatus(int status) const;
    void requestForStatus(int status);
    void alertUserChangePermisson();

    void startGpsTracking() override;
    void stopGpsTracking() override;

    // Shows an alert with one button. The default shows a non-blocking
    // message box; tests install their own.
    using AlertPresenter = std::function<void(const QString &title, const QString &message, const QString &button)>;
    static void setAlertPresenter(AlertPresenter presenter); // empty: the default
    // The signed-in user's id as decimal text, or nullopt when signed out;
    // names the user in the permission's security event. Until the sign-in
    // manager installs one, nobody counts as signed in.
    using SourceUserProvider = std::function<std::optional<QString>()>;
    static void setSourceUserProvider(SourceUserProvider provider);

private:
    void setupLocationManager();

    void didChangeAuthorizationStatus(platform::LocationManager &manager,
                                      platform::LocationAuthorizationStatus status) override;
    void didUpdateLocations(platform::LocationManager &manager, const QList<platform::Location> &locations) override;
    void didFailWithError(platform::LocationManager &manager, const platform::Error &error) override;

    std::unique_ptr<platform::LocationManager> m_locationManager;
    std::weak_ptr<GpsPermissonDelegate> m_permissonDelegate;
};

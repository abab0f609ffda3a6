#pragma once

#include "app/services/coaching/GpsDelegates.h"

#include <QString>

#include <memory>

class GpsProvider;
class MockGpsProvider;
class SystemGpsProvider;

// Hands out GPS providers and asks for the location permission.
class GPSProviderHelper
{
public:
    // The device's location service; the replay of "ifs_good" instead while
    // the development switch is on.
    static std::shared_ptr<GpsProvider> getDefaultGpsProvider();
    static std::shared_ptr<SystemGpsProvider> getSystemGpsProvider();
    static std::shared_ptr<MockGpsProvider> getMockGpsProviderWithFile(const QString &fileName);

    // The provider when it is the device's location service, else nullptr.
    static std::shared_ptr<SystemGpsProvider> checkAndGetSystemGpsProvider(const std::shared_ptr<GpsProvider> &provider);

    // For the device's location service without when-in-use permission: asks
    // for it while the user can still be asked, otherwise tells the user how
    // to switch it on. Replays need no permission.
    static void checkAndRequestPermissonByProvider(const std::shared_ptr<GpsProvider> &provider);
    // Sets (or, with an empty pointer, clears) the permission delegate of the
    // device's location service; a replay is left alone.
    static void setPermissonDelegate(const std::weak_ptr<GpsPermissonDelegate> &delegate,
                                     const std::shared_ptr<GpsProvider> &provider);

    // Development switch for desk testing without a GPS: off at start. Also
    // on when the local settings file sets AppSettings::kUseGpsRouteReplay.
    static bool usesMockProvider();
    static void setUsesMockProvider(bool on);
};

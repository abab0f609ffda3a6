/*
 * Chooses between live location and a replayed route, and keeps the permission steps away from
 * replays. Callers hold a plain GpsProvider; the cast in checkAndGetSystemGpsProvider decides
 * whether the permission code applies, so a replay or a null pointer passes through without
 * effect. Each factory call makes a new provider, so delegates set on one do not carry over to the
 * next.
 */
#include "app/services/coaching/GPSProviderHelper.h"

#include "app/base/AppSettings.h"

#include "app/services/coaching/MockGpsProvider.h"
#include "app/services/coaching/SystemGpsProvider.h"

namespace {

bool g_usesMockProvider = false;

constexpr int kAuthorizedWhenInUse = static_cast<int>(platform::LocationAuthorizationStatus::authorizedWhenInUse);

} // namespace

std::shared_ptr<GpsProvider> GPSProviderHelper::getDefaultGpsProvider()
{
    if (usesMockProvider())
        return getMockGpsProviderWithFile(QStringLiteral("ifs_good"));
    return getSystemGpsProvider();
}

std::shared_ptr<SystemGpsProvider> GPSProviderHelper::getSystemGpsProvider()
{
    return std::make_shared<SystemGpsProvider>();
}

std::shared_ptr<MockGpsProvider> GPSProviderHelper::getMockGpsProviderWithFile(const QString &fileName)
{
    return std::make_shared<MockGpsProvider>(fileName);
}

std::shared_ptr<SystemGpsProvider> GPSProviderHelper::checkAndGetSystemGpsProvider(
    const std::shared_ptr<GpsProvider> &provider)
{
    return std::dynamic_pointer_cast<SystemGpsProvider>(provider);
}

void GPSProviderHelper::checkAndRequestPermissonByProvider(const std::shared_ptr<GpsProvider> &provider)
{
    const std::shared_ptr<SystemGpsProvider> system = checkAndGetSystemGpsProvider(provider);
    // Null stands for a replay or an empty pointer. Past this line the permission is known to be
    // lacking, so the user is either asked or alerted, not both.
    if (!system || system->isEnableGpsForStatus(kAuthorizedWhenInUse))
        return;
    if (system->canRequestForStatus(kAuthorizedWhenInUse))
        system->requestForStatus(kAuthorizedWhenInUse);
    else
        system->alertUserChangePermisson();
}

void GPSProviderHelper::setPermissonDelegate(const std::weak_ptr<GpsPermissonDelegate> &delegate,
                                             const std::shared_ptr<GpsProvider> &provider)
{
    if (const std::shared_ptr<SystemGpsProvider> system = checkAndGetSystemGpsProvider(provider))
        system->setPermissonDelegate(delegate);
}

bool GPSProviderHelper::usesMockProvider()
{
    // Either source is enough: setUsesMockProvider(false) does not end the replay while the
    // setting is true.
    return g_usesMockProvider || AppSettings::value(AppSettings::kUseGpsRouteReplay).toBool();
}

void GPSProviderHelper::setUsesMockProvider(bool on)
{
    g_usesMockProvider = on;
}

#include "app/kovaAppDelegate.h"

#include "app/WorkoutAudioControl.h"
#include "app/coaching/AppData.h"
#include "platform/app/Device.h"

kovaAppDelegate &kovaAppDelegate::shared()
{
    static kovaAppDelegate delegate;
    return delegate;
}

std::shared_ptr<AppData> kovaAppDelegate::appData()
{
    if (!m_appData)
        m_appData = std::make_shared<AppData>();
    return m_appData;
}

void kovaAppDelegate::setAppData(std::shared_ptr<AppData> appData)
{
    m_appData = std::move(appData);
}

bool kovaAppDelegate::gpsEnabledDevice()
{
    // Every phone identifier ("iPhone8,1") and every marketing name of one
    // ("iPhone 6s") contains the word, so the raw identifier answers alike.
    return platform::Device::modelIdentifier().contains(QStringLiteral("iPhone"));
}

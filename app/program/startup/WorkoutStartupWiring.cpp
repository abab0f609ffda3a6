#include "app/program/startup/WorkoutStartupWiring.h"

#include "app/base/AppSettings.h"
#include "app/screenkit/global/GlobalAlerts.h"
#include "app/services/account/LoginManager.h"
#include "app/services/account/MobileUser.h"
#include "app/services/coaching/SystemGpsProvider.h"
#include "app/features/workout/trainersettings/SettingsTrainerView.h"
#include "app/features/community/sharing/SocialShareProvider.h"
#include "app/features/community/workout/WorkoutCommunityScreens.h"
#include "app/features/history/badgescreens/BadgeScreens.h"
#include "app/features/history/pager/WorkoutLogsViewController.h"
#include "platform/location/LocationManager.h"

namespace WorkoutStartupWiring {

void install()
{
    // The settings reach the plain trainer list through the registry.
    SettingsTrainerView::registerInStoryboard();
    // The badge screens, the community pop-up and the post-workout badges.
    BadgeScreens::install();
    SocialShareProvider::install();
    // The log pages open a synced workout's comments and high fives.
    WorkoutCommunityScreens::install();
    // The Log tab opens a day's runs in the log pager.
    WorkoutLogsViewController::installAsLogTabPager();
    // The alert's only button is "OK", which GlobalAlerts' alert has too.
    SystemGpsProvider::setAlertPresenter(
        [](const QString &title, const QString &message, const QString &) { GlobalAlerts::alertWithTitle(title, message); });
    SystemGpsProvider::setSourceUserProvider([]() -> std::optional<QString> {
        auto &login = LoginManager::sharedInstance();
        const auto user = login.isLoggedIn() ? login.loggedInUser() : nullptr;
        if (!user || !user->userId().isValid() || user->userId().isNull())
            return std::nullopt;
        return user->userId().toString();
    });
    // Smoothing of a runner's fixes stays on unless the local settings file
    // says NO (for a source that hands over filtered positions already).
    const QVariant smooth = AppSettings::value(AppSettings::kSmoothGpsFixes);
    platform::LocationManager::setSmoothsFitnessFixes(!smooth.isValid() || smooth.toBool());
}

} // namespace WorkoutStartupWiring

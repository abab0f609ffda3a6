/*
 * Connects the badge screens to the code that shows them, through the storyboard registry and two
 * providers. install sets up all three; afterwards the community pop-up and the post-workout
 * pop-ups both get their screen from makeCongratulation, which asks the registry first. They
 * differ in what follows the close: only the post-workout route hands the screen a dismiss block.
 */
#include "app/features/history/badgescreens/BadgeScreens.h"

#include "app/services/Global.h"
#include "app/services/coaching/PostWorkoutSeams.h"
#include "app/services/badges/BadgeManager.h"
#include "app/features/history/badgescreens/KovaBadgeCongratulationViewController.h"
#include "app/features/history/badgescreens/KovaBadgeDetailViewController.h"
#include "app/features/history/badgescreens/KovaBadgeListViewController.h"
#include "platform/ui/StoryboardRegistry.h"

namespace {

// Screen needs a static kNibName, which serves as both storyboard name and identifier, and a
// default constructor. Each instantiation builds a new screen.
template <typename Screen>
void registerScreen()
{
    platform::ui::StoryboardRegistry::shared().registerController(Screen::kNibName, Screen::kNibName,
                                                                  [] { return std::make_shared<Screen>(); });
}

} // namespace

namespace BadgeScreens {

void registerInStoryboard()
{
    registerScreen<KovaBadgeListViewController>();
    registerScreen<KovaBadgeDetailViewController>();
    registerScreen<KovaBadgeCongratulationViewController>();
}

std::shared_ptr<KovaBadgeCongratulationViewController> makeCongratulation(const std::shared_ptr<MobileUser> &user,
                                                                          const std::shared_ptr<Badge> &badge)
{
    if (!badge)
        return nullptr;
    auto screen = std::dynamic_pointer_cast<KovaBadgeCongratulationViewController>(
        platform::ui::StoryboardRegistry::shared().instantiate(KovaBadgeCongratulationViewController::kNibName,
                                                               KovaBadgeCongratulationViewController::kNibName));
    // The cast yields null when the registry has no such entry or one of another type; building
    // the screen directly keeps the pop-up working without the registrations.
    if (!screen)
        screen = std::make_shared<KovaBadgeCongratulationViewController>();
    // Set before the screen is handed out, because its viewDidLoad reads user and badge to fill
    // the labels.
    screen->setUser(user);
    screen->setBadge(badge);
    return screen;
}

void install()
{
    registerInStoryboard();
    Global::setCommunityBadgeCongratulation(
        [](int cheerCount, const std::shared_ptr<MobileUser> &user) -> std::shared_ptr<platform::ui::ViewController> {
            // Only the first badge is shown, even if the count earns several; null tells the
            // caller that there is no pop-up.
            const auto badges = BadgeManager::sharedInstance().getCommunityBadgesForPopUp(cheerCount);
            if (!badges || badges->isEmpty())
                return nullptr;
            return makeCongratulation(user, badges->first());
        });
    BadgePopUpProvider::setCurrent(std::make_shared<BadgeCongratulationPopUps>());
}

} // namespace BadgeScreens

QList<std::shared_ptr<Badge>> BadgeCongratulationPopUps::getBadgesForPopUp()
{
    return BadgeManager::sharedInstance().getBadgesForPopUp();
}

std::shared_ptr<platform::ui::ViewController>
BadgeCongratulationPopUps::badgeCongratulation(const std::shared_ptr<MobileUser> &user,
                                               const std::shared_ptr<Badge> &badge, std::function<void()> onDismiss)
{
    auto screen = BadgeScreens::makeCongratulation(user, badge);
    // Without a badge there is no screen, and onDismiss is dropped without being run, so a caller
    // that gets null has to go on by itself.
    if (screen)
        screen->setDismissBlock(std::move(onDismiss));
    return screen;
}

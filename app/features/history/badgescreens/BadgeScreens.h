#pragma once

#include "app/services/coaching/PostWorkoutSeams.h"

#include <memory>

class Badge;
class MobileUser;
class KovaBadgeCongratulationViewController;

// The badge screens' place in the app, set up at program start:
// - the three screens in the storyboard registry, each under its interface
//   file's name as storyboard and identifier;
// - the community pop-up (Global::setCommunityBadgeCongratulation): the
//   congratulation on the first community badge a high-five count earns;
// - the post-workout chain's badges (BadgePopUpProvider): the badges the
//   workout earned (BadgeManager) and their congratulation screens.
// The post-workout chain's badges: those the workout newly earned
// (BadgeManager), each in the congratulation pop-up, whose close runs the
// chain's next step once the pop-up is gone.
class BadgeCongratulationPopUps : public BadgePopUpProvider
{
public:
    QList<std::shared_ptr<Badge>> getBadgesForPopUp() override;
    std::shared_ptr<platform::ui::ViewController> badgeCongratulation(const std::shared_ptr<MobileUser> &user,
                                                                      const std::shared_ptr<Badge> &badge,
                                                                      std::function<void()> onDismiss) override;
};

namespace BadgeScreens {

void install();
// The registrations alone (tests).
void registerInStoryboard();

// The pop-up for `badge` and `user`, from the registry.
std::shared_ptr<KovaBadgeCongratulationViewController> makeCongratulation(const std::shared_ptr<MobileUser> &user,
                                                                          const std::shared_ptr<Badge> &badge);

} // namespace BadgeScreens

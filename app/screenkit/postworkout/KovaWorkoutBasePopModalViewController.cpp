/*
 * Runs the steps that close a finished workout. showBadgesForPopUp fetches the badges once and
 * passes the same list along; each congratulation's dismissal calls
 * presentBadgeCongratulationViewControllerAtIndex with the next index, and running past the end
 * leads to dismissModalView. That step picks at most one prompt from the log's workout index, else
 * dismisses the modal stack, so the log has to be set before the chain ends.
 */
#include "app/screenkit/postworkout/KovaWorkoutBasePopModalViewController.h"

#include "app/services/Global.h"
#include "app/services/account/LoginManager.h"
#include "app/services/coaching/PostWorkoutSeams.h"
#include "app/screenkit/postworkout/SignUpEventPrompt.h"
#include "app/screenkit/global/Shared.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/AppContext.h"
#include "app/screenkit/postworkout/ClosingPrompts.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/ui/TabBarController.h"

namespace {
constexpr qint32 kSiblingPromotionIndex = 20;
constexpr qint32 kSignUpEventIndex = 9;
constexpr int kCommunityTab = 1;

bool asksForRating(qint32 index)
{
    return index == 2 || index == 6 || index == 16;
}
} // namespace

void KovaWorkoutBasePopModalViewController::showBadgesForPopUp()
{
    const QList<BadgePtr> badges = BadgePopUpProvider::current().getBadgesForPopUp();
    if (badges.isEmpty()) {
        dismissModalView();
        return;
    }
    presentBadgeCongratulationViewControllerAtIndex(0, badges);
}

void KovaWorkoutBasePopModalViewController::presentBadgeCongratulationViewControllerAtIndex(
    int index, const QList<BadgePtr> &badges)
{
    if (index < 0 || index >= badges.size()) {
        dismissModalView();
        return;
    }
    // Weak, so a stored callback does not keep this screen alive; if the screen has gone by then,
    // the chain just stops.
    std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // Each congratulation is started from the previous one's dismissal, so
    // they never overlap; the prompt step follows the last.
    auto onDismiss = [weakSelf, index, badges] {
        if (auto self = std::static_pointer_cast<KovaWorkoutBasePopModalViewController>(weakSelf.lock()))
            self->presentBadgeCongratulationViewControllerAtIndex(index + 1, badges);
    };
    auto congratulation = BadgePopUpProvider::current().badgeCongratulation(
        LoginManager::sharedInstance().loggedInUser(), badges.at(index), onDismiss);
    if (!congratulation) {
        // A badge without a congratulation screen is passed over at once: with two badges, a null
        // at 0 goes on to 1, and after 1 index 2 ends the chain.
        onDismiss();
        return;
    }
    presentViewController(congratulation, index == 0);
}

void KovaWorkoutBasePopModalViewController::dismissModalView()
{
    // Without a log, -1 matches no prompt index and the screens are just dismissed.
    const qint32 index = m_workoutLog ? m_workoutLog->workoutIndex() : -1;
    auto *navigation = navigationController();
    // The onboarding's prompts, from the registry.
    const auto prompt = [](const QString &identifier) {
        return platform::ui::StoryboardRegistry::shared().instantiate(ClosingPrompts::kStoryboard, identifier);
    };
    std::shared_ptr<ViewController> promotion;
    std::shared_ptr<ViewController> ratePrompt;
    // Prompts are made before the choice below, so one the registry cannot supply is null and the
    // plain dismissal runs instead. Workout 6 asks for a rating if the app is unrated; workout 20
    // promotes only when isKOVA() holds.
    if (navigation && Shared::isKOVA() && index == kSiblingPromotionIndex)
        promotion = prompt(ClosingPrompts::kSiblingPromotionIdentifier);
    else if (navigation && asksForRating(index) && !UserDefaultsExtension::isRatedApp())
        ratePrompt = prompt(ClosingPrompts::kRatePromptIdentifier);
    if (promotion) {
        navigation->setNavigationBarHidden(true);
        navigation->pushViewController(promotion, true);
    } else if (navigation && index == kSignUpEventIndex) {
        navigation->setNavigationBarHidden(true);
        navigation->pushViewController(SignUpEventPrompt::make(), true);
    } else if (ratePrompt) {
        navigation->setNavigationBarHidden(true);
        navigation->pushViewController(ratePrompt, true);
    } else if (navigation) {
        navigation->dismissViewControllerAnimated(true);
    } else {
        dismissViewControllerAnimated(true);
    }

    // Runs after whichever branch was taken, so the tab also changes behind a prompt just pushed.
    if (Global::isOnline()) {
        if (auto *tabs = qobject_cast<platform::ui::TabBarController *>(AppContext::shared().tabBarController()))
            tabs->setSelectedIndex(kCommunityTab);
    }
}

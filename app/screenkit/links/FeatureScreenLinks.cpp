/*
 * Makes another feature's screen by its registered name and sets it up through its small
 * interface, without its concrete class. The make functions go through instantiate, which gives
 * the owning pointer and the interface pointer to the same object, or two nulls, so callers can
 * test one and return the other.
 */
#include "app/screenkit/links/FeatureScreenLinks.h"

#include "app/screenkit/postworkout/KovaWorkoutBasePopModalViewController.h"
#include "platform/ui/StoryboardRegistry.h"

namespace {

// The registered screen when it implements `Opening`, else null.
template <typename Opening>
std::pair<std::shared_ptr<platform::ui::ViewController>, Opening *> instantiate()
{
    auto screen = platform::ui::StoryboardRegistry::shared().instantiate(Opening::kStoryboard, Opening::kIdentifier);
    // A null screen gives null here too, so one test covers a missing screen and one of the wrong
    // kind.
    auto *opening = dynamic_cast<Opening *>(screen.get());
    if (!opening)
        return {nullptr, nullptr};
    return {std::move(screen), opening};
}

} // namespace

std::shared_ptr<platform::ui::ViewController> BadgeListOpening::make(const std::shared_ptr<MobileUser> &user)
{
    auto [screen, opening] = instantiate<BadgeListOpening>();
    if (opening)
        opening->setUser(user);
    return screen;
}

std::shared_ptr<platform::ui::ViewController> WorkoutStatisticsOpening::make(std::shared_ptr<WorkoutLogRecord> log)
{
    auto [screen, opening] = instantiate<WorkoutStatisticsOpening>();
    // The log setter lives on the other base, so the screen has to be both types or nothing is
    // opened.
    auto *popModal = dynamic_cast<KovaWorkoutBasePopModalViewController *>(screen.get());
    if (!popModal)
        return nullptr;
    popModal->setWorkoutLog(std::move(log));
    return screen;
}

WorkoutStatisticsOpening *WorkoutStatisticsOpening::of(const std::shared_ptr<platform::ui::ViewController> &screen)
{
    // The result is borrowed from `screen` and is valid only while that object lives.
    return dynamic_cast<WorkoutStatisticsOpening *>(screen.get());
}

std::shared_ptr<platform::ui::ViewController> WorkoutSettingsOpening::make(bool launchFromWorkout)
{
    auto [screen, opening] = instantiate<WorkoutSettingsOpening>();
    if (opening)
        opening->setLaunchFromWorkout(launchFromWorkout);
    return screen;
}

std::shared_ptr<platform::ui::ViewController> TrainerSelectorOpening::make(bool forWorkoutSettings)
{
    auto [screen, opening] = instantiate<TrainerSelectorOpening>();
    if (opening)
        opening->setIsForWorkoutSettings(forWorkoutSettings);
    return screen;
}

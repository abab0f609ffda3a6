/*
 * Hands the screen registry a factory for each of the two closing prompts, keyed by
 * ClosingPrompts' names, so whoever opens them needs no knowledge of the concrete classes.
 */
#include "app/features/onboarding/ClosingPromptScreens.h"

#include "app/features/onboarding/Kova10KViewController.h"
#include "app/features/onboarding/KovaRatePromptViewController.h"
#include "app/screenkit/postworkout/ClosingPrompts.h"
#include "platform/ui/StoryboardRegistry.h"

namespace ClosingPromptScreens {

// Must run before either identifier is looked up. Each factory call builds a new controller.
void registerInStoryboard()
{
    auto &registry = platform::ui::StoryboardRegistry::shared();
    registry.registerController(ClosingPrompts::kStoryboard, ClosingPrompts::kSiblingPromotionIdentifier,
                                [] { return std::make_shared<Kova10KViewController>(); });
    registry.registerController(ClosingPrompts::kStoryboard, ClosingPrompts::kRatePromptIdentifier,
                                [] { return std::make_shared<KovaRatePromptViewController>(); });
}

} // namespace ClosingPromptScreens

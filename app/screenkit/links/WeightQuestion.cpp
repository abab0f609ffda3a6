/*
 * Makes the weight screen through the storyboard registry, filling the name with a placeholder
 * factory if it is free.
 */
#include "app/screenkit/links/WeightQuestion.h"

#include "app/screenkit/shell/KovaTabPlaceholderViewController.h"
#include "platform/ui/StoryboardRegistry.h"

namespace WeightQuestion {

namespace {
std::shared_ptr<platform::ui::ViewController> makePlaceholder()
{
    return std::make_shared<KovaTabPlaceholderViewController>(QStringLiteral("Weight"));
}
} // namespace

std::shared_ptr<platform::ui::ViewController> make()
{
    auto &registry = platform::ui::StoryboardRegistry::shared();
    if (!registry.contains(kStoryboard, kIdentifier))
        registry.registerController(kStoryboard, kIdentifier, makePlaceholder);
    if (auto screen = registry.instantiate(kStoryboard, kIdentifier))
        return screen;
    // Reached when the registry yields no screen, so make() returns a screen either way.
    return makePlaceholder();
}

} // namespace WeightQuestion

/*
 * Finds the screen registered for the place picker, checks that it implements Picker and gives it
 * the settings and the block before anyone shows it.
 */
#include "app/features/events/screens/LocationSettingsScreen.h"

#include "platform/ui/StoryboardRegistry.h"

namespace LocationSettingsScreen {

std::shared_ptr<platform::ui::ViewController> make(const MovaraSearchSettingsPtr &settings, SelectBlock block)
{
    auto &registry = platform::ui::StoryboardRegistry::shared();
    if (!registry.contains(kStoryboard, kIdentifier))
        return nullptr;
    std::shared_ptr<platform::ui::ViewController> screen = registry.instantiate(kStoryboard, kIdentifier);
    auto *picker = dynamic_cast<Picker *>(screen.get());
    // A registered screen need not implement Picker; such a one is dropped here.
    if (!picker)
        return nullptr;
    picker->setMovaraSearchSettings(settings);
    picker->setSelectBlock(std::move(block));
    return screen;
}

} // namespace LocationSettingsScreen

/*
 * Defines the tab list and turns it into navigation controllers. registerPlaceholders() fills the
 * gaps in the storyboard registry, then makeTabControllers() asks that registry for each root
 * screen and wraps it. Features may register their screens before or between these steps, but a
 * registration made after the controllers are built does not alter them.
 */
#include "app/screenkit/shell/TabRoots.h"

#include "app/screenkit/shell/KovaTabPlaceholderViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/ui/TabBarItem.h"

using platform::ui::NavigationController;
using platform::ui::StoryboardRegistry;
using platform::ui::ViewController;

namespace TabRoots {

const QList<Tab> &tabs()
{
    // The order must match the Index enum: Workout is the third entry, and WorkoutTab is 2.
    static const QList<Tab> list = {
        {QStringLiteral("KovaLogListViewController"), QStringLiteral("Log")},
        {QStringLiteral("BuddyViewController"), QStringLiteral("Community")},
        {QStringLiteral("KovaWorkoutViewController"), QStringLiteral("Workout")},
        {QStringLiteral("SearchViewController"), QStringLiteral("Events")},
        {QStringLiteral("SettingsView"), QStringLiteral("Settings")},
    };
    return list;
}

void registerPlaceholders()
{
    StoryboardRegistry &registry = StoryboardRegistry::shared();
    for (const Tab &tab : tabs()) {
        // Skipping known identifiers keeps a feature's real screen from being replaced by a
        // placeholder, and makes a second call harmless.
        if (registry.contains(kStoryboard, tab.identifier))
            continue;
        const QString title = tab.title;
        // The factory runs later, so it carries its own copy of the title.
        registry.registerController(kStoryboard, tab.identifier,
                                    [title] { return std::make_shared<KovaTabPlaceholderViewController>(title); });
    }
}

QList<std::shared_ptr<ViewController>> makeTabControllers()
{
    QList<std::shared_ptr<ViewController>> controllers;
    for (const Tab &tab : tabs()) {
        std::shared_ptr<ViewController> root = StoryboardRegistry::shared().instantiate(kStoryboard, tab.identifier);
        if (!root) // unregistered since registerPlaceholders(); never leave a tab empty
            root = std::make_shared<KovaTabPlaceholderViewController>(tab.title);
        auto navigation = std::make_shared<NavigationController>(root);
        navigation->tabBarItem().setTitle(tab.title);
        controllers.append(navigation);
    }
    return controllers;
}

} // namespace TabRoots

/*
 * Follows a chain of view controllers until one names no successor, and returns that last one; a
 * null start gives null. Both entry points share one loop and differ only in the test order they
 * pass down.
 */
#include "app/screenkit/shell/VisibleViewController.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

using platform::ui::NavigationController;
using platform::ui::TabBarController;
using platform::ui::ViewController;

namespace VisibleViewController {

namespace {

// The order matters only when both casts succeed. `controller` must not be null, which walk()
// ensures.
ViewController *next(ViewController *controller, bool tabBarFirst)
{
    auto *tabs = qobject_cast<TabBarController *>(controller);
    auto *navigation = qobject_cast<NavigationController *>(controller);
    if (tabBarFirst && tabs)
        return tabs->selectedViewController();
    if (navigation)
        return navigation->visibleViewController();
    if (tabs)
        return tabs->selectedViewController();
    return controller->presentedViewController();
}

ViewController *walk(ViewController *controller, bool tabBarFirst)
{
    while (controller) {
        ViewController *following = next(controller, tabBarFirst);
        // A controller that names itself ends the walk too, or the loop would never finish.
        if (!following || following == controller)
            return controller;
        controller = following;
    }
    return nullptr;
}

} // namespace

ViewController *from(ViewController *controller)
{
    return walk(controller, false);
}

ViewController *topFrom(ViewController *controller)
{
    return walk(controller, true);
}

} // namespace VisibleViewController

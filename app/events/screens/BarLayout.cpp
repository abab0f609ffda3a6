/*
 * Sets the navigation bar's hidden state to the value it already has, without animation, in a
 * main-thread task, for the sake of the layout pass this brings.
 */
#include "app/events/screens/BarLayout.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/ui/NavigationController.h"

#include <QPointer>

void relayoutUnderNavigationBar(platform::ui::ViewController &screen)
{
    QPointer<platform::ui::NavigationController> navigation(screen.navigationController());
    if (!navigation)
        return;
    // The controller can be gone when the task runs, so the QPointer is tested again inside.
    platform::Dispatch::runOnMainThread([navigation] {
        if (navigation)
            navigation->setNavigationBarHidden(navigation->isNavigationBarHidden(), false);
    });
}

/*
 * Passes a controller's view to the shared sliding panel to show it, hide it or ask whether it is
 * shown.
 */
#include "app/features/settings/forms/SlidingModalViewController.h"

#include "platform/ui/Window.h"
#include "platform/views/SlidingPanel.h"

void SlidingModalViewController::showModal()
{
    platform::ui::SlidingPanel::show(view(), platform::ui::Window::keyWindow());
}

void SlidingModalViewController::hideModal()
{
    // A view that was never loaded is not created just to be hidden.
    if (QWidget *panel = viewIfLoaded())
        platform::ui::SlidingPanel::hide(panel);
}

bool SlidingModalViewController::isShowingModal() const
{
    return platform::ui::SlidingPanel::isShown(viewIfLoaded());
}

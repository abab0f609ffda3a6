/*
 * Lets services present a controller over another, or look up the key window and its root
 * controller, through plain functions. The window is looked up afresh at each call.
 */
#include "app/screenkit/shell/ServiceScreens.h"

#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace ServiceScreens {

void presentAnimated(std::shared_ptr<platform::ui::ViewController> screen, platform::ui::ViewController *over)
{
    if (over && screen)
        over->presentViewController(std::move(screen), true);
}

platform::ui::ViewController *keyWindowRoot()
{
    platform::ui::Window *window = platform::ui::Window::keyWindow();
    // get() shares no ownership, so the pointer is good only while something else holds the
    // controller.
    return window ? window->rootViewController().get() : nullptr;
}

QWidget *keyWindow()
{
    return platform::ui::Window::keyWindow();
}

} // namespace ServiceScreens

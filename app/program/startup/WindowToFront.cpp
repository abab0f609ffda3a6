#include "app/program/startup/WindowToFront.h"

#include "platform/foundation/Logging.h"
#include "platform/ui/Window.h"

namespace WindowToFront {

void bring(platform::ui::Window *window)
{
    if (!window)
        return;
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
    qCInfo(lcPlatform).noquote() << QStringLiteral("Another launch of kova asked for the window: it comes to the front");
}

} // namespace WindowToFront

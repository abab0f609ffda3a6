/*
 * Restores, shows and raises the window, then requests activation with what the other launch
 * passed on, and logs which kinds of proof came along.
 */
#include "app/program/startup/WindowToFront.h"

#include "platform/app/WindowActivation.h"
#include "platform/foundation/Logging.h"
#include "platform/ui/Window.h"

namespace WindowToFront {

void bring(platform::ui::Window *window, const platform::LaunchActivation &activation)
{
    if (!window)
        return;
    // Clears only the minimized bit, so a maximized window stays maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    // Comes after show(), since windowHandle() is null until the native window exists.
    platform::activateForLaunch(window->windowHandle(), activation);
    // What the launch brought is told, never its value.
    QString proof;
    // The time is preferred to the bare id; a token is added to either.
    if (const auto time = activation.startupTime())
        proof = QStringLiteral(", with the launcher's time %1").arg(*time);
    else if (!activation.startupId.isEmpty())
        proof = QStringLiteral(", with the launcher's startup id");
    if (!activation.xdgActivationToken.isEmpty())
        proof += QStringLiteral(", with an activation token");
    qCInfo(lcPlatform).noquote() << QStringLiteral("Another launch of kova asked for the window: it comes to the front")
                                        + proof;
}

} // namespace WindowToFront

/*
 * Keeps a program-wide status bar style, 0 at first, and presents composers with a readable tint.
 * Presenting one also changes the style to 1, which then stays until setStatusBarStyle() is called
 * again.
 */
#include "app/screenkit/shell/ViewControllerGlobal.h"

#include "app/base/foundation/ReadableColor.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

#include <QColor>

namespace ViewControllerGlobal {

namespace {
int g_statusBarStyle = 0;
const QColor kSystemBlue(0, 122, 255);
} // namespace

int statusBarStyle()
{
    return g_statusBarStyle;
}

void setStatusBarStyle(int style)
{
    g_statusBarStyle = style;
}

void presentComposeViewController(platform::ui::ViewController *presenter,
                                  const std::shared_ptr<platform::ui::NavigationController> &composer)
{
    if (!presenter || !composer)
        return;
    // The system's blue, in the darker tone that reads on the composer's
    // own pale bar.
    platform::ui::NavigationBar *bar = composer->navigationBar();
    // The tint is worked out against the bar's background as it is now, so style the composer's
    // bar before calling this.
    bar->setTintColor(ReadableColor::darkenedToRead(kSystemBlue, bar->standardAppearance().backgroundColor));
    // The style is set in the callback handed to the presentation, not directly here.
    presenter->presentViewController(composer, true, [] { setStatusBarStyle(1); });
}

} // namespace ViewControllerGlobal

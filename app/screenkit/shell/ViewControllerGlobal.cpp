#include "app/screenkit/shell/ViewControllerGlobal.h"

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
    composer->navigationBar()->setTintColor(kSystemBlue);
    presenter->presentViewController(composer, true, [] { setStatusBarStyle(1); });
}

} // namespace ViewControllerGlobal

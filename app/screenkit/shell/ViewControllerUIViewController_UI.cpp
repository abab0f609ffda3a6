/*
 * Puts a back button on a screen's navigation item and decides at tap time where the tap goes: to
 * the screen's own handler if it implements one, otherwise to an animated pop. The button's action
 * holds the screen weakly, so a tap after the screen is gone does nothing.
 */
#include "app/screenkit/shell/ViewControllerUIViewController_UI.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewController.h"
#include "platform/views/Image.h"

#include <QPixmap>
#include <QPointer>

namespace ViewControllerUIViewController_UI {

namespace {

QPixmap backArrow()
{
    const platform::ui::Image image = platform::ui::Image::named(QStringLiteral("icBack.png"));
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(image.bitmap());
    // Makes the bitmap draw at its point size: 44 pixels at scale 2 cover 22 points.
    pixmap.setDevicePixelRatio(image.scale());
    return pixmap;
}

} // namespace

void configureCustomNavigationBackButton(platform::ui::ViewController *controller)
{
    if (!controller)
        return;
    QPointer<platform::ui::ViewController> screen(controller);
    auto action = [screen] {
        if (!screen)
            return;
        // The handler interface is not a base of ViewController, so only a run-time cast on the
        // actual screen object can find it.
        if (auto *handler = dynamic_cast<LeftBarButtonItemHandler *>(screen.data()))
            handler->didClickLeftBarButtonItem();
        else
            didClickLeftBarButtonItem(screen.data());
    };
    const QPixmap arrow = backArrow();
    // Without the arrow image in the package the button still shows.
    auto item = arrow.isNull() ? platform::ui::BarButtonItem::withTitle(QStringLiteral("Back"), action)
                               : platform::ui::BarButtonItem::withImage(arrow, action);
    // The arrow alone shows what it does; screen readers get the name.
    item->setProperty("accessibleName", QStringLiteral("Back"));
    controller->navigationItem().setLeftBarButtonItem(item);
}

void didClickLeftBarButtonItem(platform::ui::ViewController *controller)
{
    if (controller && controller->navigationController())
        controller->navigationController()->popViewControllerAnimated(true);
}

} // namespace ViewControllerUIViewController_UI

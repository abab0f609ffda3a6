/*
 * Adds shared behaviour to a screen passed in by pointer and keeps no state of its own. Background
 * taps end in tapped(), which drops keyboard focus inside the screen's view; the other functions
 * restyle the navigation bar or a tagged button, or look at the bottom of the navigation stack.
 * The controller must not be null.
 */
#include "app/screenkit/shell/ViewControllerSignIn.h"

#include "app/screenkit/shell/ButtonBadge.h"
#include "app/screenkit/shell/NavigationBarAppearance.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewController.h"
#include "platform/views/Button.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/ViewTag.h"

#include <QPointer>

using platform::ui::ViewController;

namespace ViewControllerSignIn {

void configBackgroundTap(ViewController *controller)
{
    // The recogniser belongs to the view; the guard keeps a tap that arrives
    // while the screen is being torn down from reaching a freed controller.
    QPointer<ViewController> guard(controller);
    auto *tap = new platform::ui::TapGestureRecognizer([guard](platform::ui::GestureRecognizer &) {
        if (guard)
            tapped(guard.data());
    });
    platform::ui::addGestureRecognizer(controller->view(), tap);
}

void tapped(ViewController *controller)
{
    QWidget *view = controller->view();
    QWidget *focused = view->window()->focusWidget();
    // isAncestorOf() does not count the view itself, hence the separate comparison. Focus held
    // elsewhere in the same window is left alone.
    if (focused && (focused == view || view->isAncestorOf(focused)))
        focused->clearFocus();
}

void setupTranslucentNavigationBar(ViewController *controller)
{
    // A screen outside a navigation stack has no bar to style, but its title view and title are
    // still cleared.
    if (platform::ui::NavigationController *navigation = controller->navigationController())
        NavigationBarAppearance::setTranslucentAppearance(navigation->navigationBar());
    platform::ui::NavigationItem &item = controller->navigationItem();
    // The item owns its title view but does not free one it lets go of.
    QWidget *titleView = item.titleView();
    item.setTitleView(nullptr);
    if (titleView)
        titleView->deleteLater();
    controller->setTitle(QString(""));
}

void setupButtonWithTag(ViewController *controller, int tag, const QColor &backgroundImageColor, bool isRoundCorner)
{
    auto *button = qobject_cast<platform::ui::Button *>(platform::ui::ViewTag::viewWithTag(controller->view(), tag));
    // qobject_cast passes null through, so a missing tag and a tagged widget that is not a Button
    // both end here.
    if (!button)
        return;
    ButtonBadge::setBackgroundImageWithColor(button, backgroundImageColor, platform::ui::ControlStateNormal);
    // Passing false leaves rounding from an earlier call in place.
    if (isRoundCorner)
        ButtonBadge::setRoundedCorner(button, true);
}

bool isRegistrationFirst(const ViewController *controller)
{
    const platform::ui::NavigationController *navigation = controller->navigationController();
    if (!navigation || navigation->viewControllers().isEmpty())
        return false;
    // inherits() also matches subclasses of the named class.
    return navigation->viewControllers().first()->inherits("KovaRegisterViewController");
}

} // namespace ViewControllerSignIn

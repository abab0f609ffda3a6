/*
 * Creates the shared buttons and background, and works out where a close button clears the
 * navigation bar. The button makers leave placing to the caller.
 */
#include "app/screenkit/widgets/OnboardingStyle.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/views/Button.h"
#include "platform/views/FontMetrics.h"

#include <QPalette>

#include <algorithm>

namespace OnboardingStyle {

void fillBackground(QWidget *view)
{
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, kNavy);
    view->setPalette(palette);
}

// `height` sets only the corner radius, 22 for 44; the caller must lay the button out at the same
// height to get round ends.
platform::ui::Button *makeActionButton(QWidget *parent, const QString &title, int height)
{
    auto *button = new platform::ui::Button(parent);
    button->setTitle(title);
    button->setTitleFont(platform::ui::BundledFont::boldSystemFont(18));
    button->setTitleColor(kNavy);
    button->setBackgroundColor(kLime);
    button->setCornerRadius(height / 2.0);
    return button;
}

platform::ui::Button *makeCloseButton(QWidget *parent)
{
    auto *button = new platform::ui::Button(parent);
    button->setTitle(QStringLiteral("\u00D7"));
    button->setTitleFont(platform::ui::BundledFont::systemFont(30));
    button->setTitleColor(Qt::white);
    // Read out by what it does rather than as the sign it shows.
    button->setAccessibleName(QStringLiteral("Close"));
    return button;
}

int closeButtonTop(const platform::ui::ViewController &screen)
{
    platform::ui::NavigationController *navigation = screen.navigationController();
    QWidget *view = screen.viewIfLoaded();
    if (!navigation || navigation->isNavigationBarHidden() || !view)
        return kCloseButtonTop;
    const platform::ui::NavigationBar *bar = navigation->navigationBar();
    // Positions are compared only within one window; a bar elsewhere says nothing about what
    // covers this view.
    if (!bar || bar->window() != view->window())
        return kCloseButtonTop;
    // An opaque bar ends above the view (a bottom at or above 0); a
    // translucent one covers its top.
    const int barBottom = view->mapFromGlobal(bar->mapToGlobal(QPoint(0, bar->height()))).y();
    // A bar reaching 64 into the view gives 64; one ending at the view's top gives 0, so the
    // default 20 stands. The answer holds for the current layout and must be asked for again when
    // the bar or view moves.
    return std::max(kCloseButtonTop, barBottom);
}

} // namespace OnboardingStyle

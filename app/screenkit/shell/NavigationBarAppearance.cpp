/*
 * Gives a navigation bar its own look or takes it away. The translucent and default looks are
 * copies of the global one taken at the call, so a later global change needs another call to reach
 * the bar. transparentNavbar() builds on a default-constructed appearance instead.
 */
#include "app/screenkit/shell/NavigationBarAppearance.h"

#include "platform/ui/NavigationBar.h"
#include "platform/views/Image.h"

namespace NavigationBarAppearance {

void setTranslucentAppearance(platform::ui::NavigationBar *bar)
{
    platform::ui::NavigationBarAppearance look = platform::ui::NavigationBar::globalStandardAppearance();
    // The phone draws an empty background image instead of the colour; here
    // that is no image over a clear colour.
    look.backgroundImage = QPixmap();
    look.backgroundColor = Qt::transparent;
    look.shadowColor = Qt::transparent;
    look.shadowImage = QPixmap();
    bar->setStandardAppearance(look);
    // Both states get the same look, so the bar does not change when content scrolls to its edge.
    bar->setScrollEdgeAppearance(look);
}

void setDefaultAppearance(platform::ui::NavigationBar *bar)
{
    const platform::ui::NavigationBarAppearance look = platform::ui::NavigationBar::globalStandardAppearance();
    bar->setStandardAppearance(look);
    bar->setScrollEdgeAppearance(look);
}

void clearOwnAppearance(platform::ui::NavigationBar *bar)
{
    // An empty optional, unlike a copy of the global look, leaves the bar with no look of its own
    // to go stale.
    bar->setStandardAppearance(std::nullopt);
    bar->setScrollEdgeAppearance(std::nullopt);
}

void transparentNavbar(platform::ui::NavigationBar *bar, bool transparent)
{
    if (!bar)
        return;
    platform::ui::NavigationBarAppearance appearance;
    if (transparent) {
        appearance.backgroundColor = Qt::transparent;
        appearance.shadowColor = Qt::transparent;
    } else {
        const platform::ui::Image image = platform::ui::Image::named(QStringLiteral("bkg_topnav_ios7"));
        // When the image cannot be found, the appearance keeps its default background.
        if (!image.isNull())
            appearance.backgroundImage = QPixmap::fromImage(image.bitmap());
    }
    // Just the standard appearance is replaced here; a scroll-edge appearance set earlier stays on
    // the bar.
    bar->setStandardAppearance(appearance);
    bar->setTranslucent(transparent);
}

} // namespace NavigationBarAppearance

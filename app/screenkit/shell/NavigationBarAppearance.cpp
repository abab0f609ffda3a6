#include "app/screenkit/shell/NavigationBarAppearance.h"

#include "platform/ui/NavigationBar.h"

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
    bar->setStandardAppearance(std::nullopt);
    bar->setScrollEdgeAppearance(std::nullopt);
}

} // namespace NavigationBarAppearance

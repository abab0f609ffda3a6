#include "app/screenkit/shell/BarTheming.h"

#include "app/screenkit/shell/KOVATabBar.h"
#include "app/screenkit/shell/FontGlobal.h"
#include "app/screenkit/shell/ImageGlobal.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/Window.h"
#include "platform/views/Image.h"

using platform::ui::Image;
using platform::ui::NavigationBar;
using platform::ui::NavigationBarAppearance;
using platform::ui::TabBar;
using platform::ui::TabBarItem;
using platform::ui::TabBarStyle;

namespace BarTheming {

namespace {

// Bars take pixmaps: the same point size at the image's pixel density.
QPixmap toPixmap(const Image &image)
{
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(image.bitmap());
    pixmap.setDevicePixelRatio(image.scale());
    return pixmap;
}

void themeTabItems(platform::ui::TabBarController &tabs, const QColor &highlight)
{
    const QList<platform::ui::ViewController *> controllers = tabs.viewControllers();
    for (int index = 0; index < kTabImageNames.size() && index < controllers.size(); ++index) {
        TabBarItem &item = controllers.at(index)->tabBarItem();
        item.setImage(toPixmap(Image::named(kTabImageNames.at(index))),
                      TabBarItem::Rendering::Original);
        item.setSelectedImage(
            toPixmap(ImageGlobal::imageWithImageName(kSelectedTabImageNames.at(index), highlight)),
            TabBarItem::Rendering::Original);
    }
    TabBarItem::setDefaultTitleColor(normalTabTitleColor(), TabBarItem::State::Normal);
    TabBarItem::setDefaultTitleColor(highlight, TabBarItem::State::Selected);
}

void themeTabBar(platform::ui::TabBarController &tabs, const QColor &barColor)
{
    if (auto *bar = qobject_cast<KOVATabBar *>(tabs.tabBar()))
        bar->setColor(barColor);
    tabs.tabBar()->setBackgroundColor(barColor);

    TabBarStyle style = TabBar::defaultStyle();
    style.shadowImage = QPixmap(); // no hairline
    style.translucent = false;
    TabBar::setDefaultStyle(style);
}

} // namespace

void themeNavigationBars(const QColor &headerColor)
{
    NavigationBar::setGlobalTintColor(Qt::white);

    NavigationBarAppearance look;
    const QSizeF headerSize(platform::ui::Window::designSize().width(), kNavigationBarHeight);
    look.backgroundColor = Qt::transparent; // the image alone, no effect under it
    look.backgroundImage = toPixmap(ImageGlobal::imageWithColor(headerColor, headerSize));
    look.shadowColor = Qt::transparent;
    const QPixmap back = toPixmap(Image::named(kBackIndicatorImageName));
    look.backIndicatorImage = back;
    look.backIndicatorTransitionMaskImage = back;
    look.titleColor = Qt::white;
    look.titleFont = FontGlobal::systemFontOfType(QStringLiteral("Light"), 20);
    NavigationBar::setGlobalStandardAppearance(look);
    NavigationBar::setGlobalScrollEdgeAppearance(look);
}

QColor normalTabTitleColor()
{
    return QColor::fromRgbF(1.0, 1.0, 1.0, 0.5);
}

void changeNavTabBarColor(platform::ui::TabBarController &tabs, const TrainerData &trainer)
{
    themeTabItems(tabs, trainer.highlightColor());
    themeTabBar(tabs, trainer.tabBarColor());
    themeNavigationBars(trainer.navHeaderBackgroundColor());
    TabBar::refreshAllBars();
}

} // namespace BarTheming

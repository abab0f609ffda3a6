#include "app/screenkit/shell/BarTheming.h"

#include "app/base/foundation/ReadableColor.h"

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

// `color` mixed with white by `amount` (0 the colour, 1 white).
QColor mixedWithWhite(const QColor &color, double amount)
{
    const QColor rgb = color.toRgb();
    return QColor::fromRgbF(float(rgb.redF() + (1 - rgb.redF()) * amount),
                            float(rgb.greenF() + (1 - rgb.greenF()) * amount),
                            float(rgb.blueF() + (1 - rgb.blueF()) * amount));
}

// The lightest the bar shows under a tab title: the raised middle item
// lays white at 15 % over it (KOVATabBar).
QColor underTabTitles(const QColor &barColor)
{
    return mixedWithWhite(barColor, 0.15);
}

// Tab titles are 10 pixels high and their thin strokes never reach their
// full colour on the screen: they get room above the 4.5:1 small text
// needs, white ones more (they may be dimmed), the chosen one in the
// trainer's highlight as little as keeps that colour.
constexpr double kTabTitleContrast = 7.0;
constexpr double kSelectedTabTitleContrast = 5.5;

// The chosen tab's title: the highlight, paled towards white as far as it
// must be to read on the bar.
QColor selectedTabTitleColor(const QColor &highlight, const QColor &barColor)
{
    const QColor behind = underTabTitles(barColor);
    for (int percent = 0; percent < 100; percent += 5) {
        const QColor shown = mixedWithWhite(highlight, percent / 100.0);
        if (ReadableColor::contrastRatio(shown, behind) >= kSelectedTabTitleContrast)
            return QColor(shown.rgb());
    }
    return Qt::white;
}

void themeTabItems(platform::ui::TabBarController &tabs, const QColor &highlight, const QColor &barColor)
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
    TabBarItem::setDefaultTitleColor(normalTabTitleColor(barColor), TabBarItem::State::Normal);
    TabBarItem::setDefaultTitleColor(selectedTabTitleColor(highlight, barColor), TabBarItem::State::Selected);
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

QColor normalTabTitleColor(const QColor &barColor)
{
    const QColor behind = underTabTitles(barColor);
    for (int percent = 50; percent < 100; percent += 5) {
        const double alpha = percent / 100.0;
        if (ReadableColor::contrastRatio(mixedWithWhite(barColor, alpha), behind) >= kTabTitleContrast)
            return QColor::fromRgbF(1.0, 1.0, 1.0, float(alpha));
    }
    return Qt::white;
}

void changeNavTabBarColor(platform::ui::TabBarController &tabs, const TrainerData &trainer)
{
    themeTabItems(tabs, trainer.highlightColor(), trainer.tabBarColor());
    themeTabBar(tabs, trainer.tabBarColor());
    themeNavigationBars(trainer.navHeaderBackgroundColor());
    TabBar::refreshAllBars();
}

} // namespace BarTheming

#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>

namespace platform::ui {

inline QFont defaultNavigationTitleFont()
{
    QFont font;
    font.setPixelSize(17);
    font.setWeight(QFont::DemiBold);
    return font;
}

// The look of a navigation bar: background, the hairline under it, the
// title text and the back indicator. A plain value; copy it, change it and
// hand it to a bar or make it every bar's default.
struct NavigationBarAppearance
{
    // Transparent (with no image) makes a see-through bar.
    QColor backgroundColor = QColor(247, 247, 247);
    // Drawn stretched over the background colour when set.
    QPixmap backgroundImage;
    // The hairline under the bar; a transparent colour and no image hide it.
    QColor shadowColor = QColor(0, 0, 0, 77);
    QPixmap shadowImage;
    QColor titleColor = Qt::black;
    QFont titleFont = defaultNavigationTitleFont();
    // Shown before the back button's caption; a chevron when not set.
    QPixmap backIndicatorImage;
    // Kept with the indicator; the desktop draws no masked transition.
    QPixmap backIndicatorTransitionMaskImage;
};

} // namespace platform::ui

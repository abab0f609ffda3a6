#pragma once

#include "app/services/coaching/TrainerData.h"

#include <QColor>
#include <QStringList>

namespace platform::ui {
class TabBarController;
}

// The colours of the tab bar and of every navigation bar, taken from a
// trainer's skin. Runs at launch and whenever the trainer changes.
namespace BarTheming {

// Tab icons by tab index: drawn in their own colours when not selected, in
// the trainer's highlight colour when selected.
inline const QStringList kTabImageNames = {
    QStringLiteral("tab_log"), QStringLiteral("tab_community"), QStringLiteral("tab_Workout"),
    QStringLiteral("tab_events"), QStringLiteral("tab_setting")};
inline const QStringList kSelectedTabImageNames = {
    QStringLiteral("tab_selected_log"), QStringLiteral("tab_selected_community"),
    QStringLiteral("tab_selected_Workout"), QStringLiteral("tab_selected_events"),
    QStringLiteral("tab_selected_setting")};

inline const QString kBackIndicatorImageName = QStringLiteral("icBack");
constexpr int kNavigationBarHeight = 44;

// Unselected tab titles on a bar of `barColor`: white, at half alpha or as
// much more as their small type needs to read on the bar.
QColor normalTabTitleColor(const QColor &barColor);

// Themes the items of `tabs` (the first five), its bar (a KOVATabBar gets
// its colour), the look shared by all tab bars and tab items, and the
// standard and scroll-edge looks of every navigation bar.
void changeNavTabBarColor(platform::ui::TabBarController &tabs, const TrainerData &trainer);

// The navigation-bar part alone: every bar's standard and scroll-edge look
// in the header colour, with the white back indicator, titles and tint.
void themeNavigationBars(const QColor &headerColor);

} // namespace BarTheming

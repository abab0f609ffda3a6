#pragma once

#include "app/services/coaching/TrainerData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/screenkit/shell/BarTheming.h"
#include "platform/ui/NavigationBar.h"

namespace kova::test {

// The app's navigation-bar look (the current trainer's header colour, the
// white back indicator and titles) for as long as it lives, for screens a
// test pushes without the app's shell, so that their screenshots show the
// bars the program shows. The look before it comes back afterwards.
class ScopedAppBarTheme
{
public:
    ScopedAppBarTheme()
    {
        if (const auto trainer = TrainerManager::sharedManager().currentTrainer())
            BarTheming::themeNavigationBars(trainer->navHeaderBackgroundColor());
    }
    ~ScopedAppBarTheme()
    {
        platform::ui::NavigationBar::setGlobalStandardAppearance(m_standard);
        platform::ui::NavigationBar::setGlobalScrollEdgeAppearance(m_scrollEdge);
        platform::ui::NavigationBar::setGlobalTintColor(m_tint);
    }
    ScopedAppBarTheme(const ScopedAppBarTheme &) = delete;
    ScopedAppBarTheme &operator=(const ScopedAppBarTheme &) = delete;

private:
    const platform::ui::NavigationBarAppearance m_standard = platform::ui::NavigationBar::globalStandardAppearance();
    const platform::ui::NavigationBarAppearance m_scrollEdge =
        platform::ui::NavigationBar::globalScrollEdgeAppearance();
    const QColor m_tint = platform::ui::NavigationBar::globalTintColor();
};

} // namespace kova::test

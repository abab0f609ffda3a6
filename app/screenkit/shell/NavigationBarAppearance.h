#pragma once

namespace platform::ui {
class NavigationBar;
}

// The two looks screens give their own navigation bar, both starting from
// the app's global bar look (set at start-up from the current trainer).
namespace NavigationBarAppearance {

// See-through: the global look without background or hairline.
void setTranslucentAppearance(platform::ui::NavigationBar *bar);
// The global look as it is now.
void setDefaultAppearance(platform::ui::NavigationBar *bar);
// Drops a screen's own look: the bar follows the global look again, as
// screens pushed over a tab that styles its bar expect.
void clearOwnAppearance(platform::ui::NavigationBar *bar);

} // namespace NavigationBarAppearance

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

// Global's bar look, apart from the global one: true gives no background and
// no hairline; false the top-bar image stretched with the default hairline.
// Translucency follows the flag. A null bar is left alone.
void transparentNavbar(platform::ui::NavigationBar *bar, bool transparent);

} // namespace NavigationBarAppearance

#pragma once

namespace platform::ui::ListAccessible {

// Makes Qt describe every TableView to screen readers as a list, named by
// its accessible name, else by the title of the screen it lies in
// (ViewController::titleOfScreenHolding), so a person hears which list the
// keyboard is in; and a carousel that takes the focus itself (its arrows
// turn its pages) as a slider over its pages. Safe to call again.
void install();

} // namespace platform::ui::ListAccessible

#pragma once

namespace platform::ui::ListAccessible {

// Makes Qt describe every TableView to screen readers as a list, named by
// its accessible name, else by the title of the screen it lies in
// (ViewController::titleOfScreenHolding), so a person hears which list the
// keyboard is in. Safe to call again.
void install();

} // namespace platform::ui::ListAccessible

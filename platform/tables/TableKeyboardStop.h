#pragma once

namespace platform::ui {

class TableViewCell;

// Whether the keyboard stops on the row `cell` shows: one that shows a
// selection or some text (a blank spacer is none). Up, Down and the other
// keys of a table pass over the rest, and a screen reader is not offered
// them.
bool isKeyboardStop(const TableViewCell *cell);

} // namespace platform::ui

#pragma once

namespace platform::ui {
class TableView;
class TableViewCell;
} // namespace platform::ui

// What a screen reader learns of a table's rows: each row a list item named
// by the texts it shows (or its accessible name), focused while it is the
// keyboard's row of a focused table, and told as the reader's focus when
// the keyboard's row moves.
namespace platform::ui::TableRowAccessible {

// Installs the rows' description; safe to call again.
void install();

// Tells screen readers `cell` is now the row the keyboard is on.
void announce(TableViewCell *cell);

} // namespace platform::ui::TableRowAccessible

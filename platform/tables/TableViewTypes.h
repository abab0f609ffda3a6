#pragma once

namespace platform::ui {

// Heights given as this value are measured from the view itself (rows) or
// chosen by the table (section headers and footers: a titled one is 28
// points high, an untitled one 0).
inline constexpr double AutomaticDimension = -1;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewCellEditingStyle { None, Delete, Insert };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellSeparatorStyle { None, SingleLine };
// How rows leave or change: None at once; Fade (and Automatic) cover the
// old row with its picture, which fades out over kRowFadeDuration.
enum class TableViewRowAnimation { None, Fade, Automatic };
inline constexpr double kRowFadeDuration = 0.25;

} // namespace platform::ui

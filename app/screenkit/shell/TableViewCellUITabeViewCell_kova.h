#pragma once

namespace platform::ui {
class TableViewCell;
}

namespace TableViewCellUITabeViewCell_kova {

// The disclosure arrow ("arrow") in the current trainer's header colour.
void configkovaTrainerAccessoryView(platform::ui::TableViewCell *cell);
// Separator insets: 1 indented on both sides by 15, 2 pushed out of sight,
// 3 full width, anything else indented on the left by 15.
void updateSeperoterInsetWithType(platform::ui::TableViewCell *cell, int type);

} // namespace TableViewCellUITabeViewCell_kova

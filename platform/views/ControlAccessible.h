#pragma once

namespace platform::ui::ControlAccessible {

// Makes Qt describe the kit's self-drawn controls to screen readers and
// other assistive tools: a Switch as a check box (Qt has no switch role)
// with its checked state, toggled by the toggle and press actions; a
// PickerView as a spin box whose value is its wheels' selected rows; a
// SegmentedControl as page tabs (SegmentedControlAccessible); a PageControl
// as a slider over its pages (PageControlAccessible). Each is named by its
// accessible name. Safe to call again.
void install();

} // namespace platform::ui::ControlAccessible

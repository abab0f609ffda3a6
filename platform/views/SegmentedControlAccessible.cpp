/*
 * Describes a SegmentedControl to screen readers as a set of parts, one per segment. It keeps no
 * state of its own: each answer is read from the control when asked, so changed titles, widths or
 * selection show up without any syncing.
 */
#include "platform/views/SegmentedControlAccessible.h"

#include "platform/views/SegmentedControl.h"

namespace platform::ui {

SegmentedControlAccessible::SegmentedControlAccessible(SegmentedControl *control)
    : DrawnPartsAccessible(control, QAccessible::PageTabList)
{
}

SegmentedControl *SegmentedControlAccessible::segments() const
{
    // The cast holds because the constructor accepts only a SegmentedControl.
    return static_cast<SegmentedControl *>(control());
}

QAccessible::Role SegmentedControlAccessible::role() const
{
    // Decided on each call, since setMomentary() may change the mode after the constructor passed
    // PageTabList to the base.
    return segments()->isMomentary() ? QAccessible::ToolBar : QAccessible::PageTabList;
}

int SegmentedControlAccessible::partCount() const
{
    return segments()->numberOfSegments();
}

QAccessible::Role SegmentedControlAccessible::partRole(int) const
{
    return segments()->isMomentary() ? QAccessible::PushButton : QAccessible::PageTab;
}

QString SegmentedControlAccessible::partName(int index) const
{
    return segments()->titleForSegment(index);
}

QRect SegmentedControlAccessible::partRect(int index) const
{
    return segments()->segmentRect(index).toRect();
}

bool SegmentedControlAccessible::partSelectable(int) const
{
    return !segments()->isMomentary();
}

bool SegmentedControlAccessible::partSelected(int index) const
{
    return segments()->selectedSegmentIndex() == index;
}

void SegmentedControlAccessible::pressPart(int index)
{
    segments()->selectSegmentByTheUser(index);
}

} // namespace platform::ui

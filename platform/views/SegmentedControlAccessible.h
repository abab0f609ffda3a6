#pragma once

#include "platform/views/DrawnPartsAccessible.h"

namespace platform::ui {

class SegmentedControl;

// What a screen reader learns of a SegmentedControl: a list of page tabs,
// one per segment named by its title, the chosen one selected; a momentary
// control, whose segments act and stay unchosen, as a tool bar of push
// buttons. Named by its accessible name. A press does what a click does.
class SegmentedControlAccessible : public DrawnPartsAccessible
{
public:
    explicit SegmentedControlAccessible(SegmentedControl *control);

    QAccessible::Role role() const override;

    int partCount() const override;
    QAccessible::Role partRole(int index) const override;
    QString partName(int index) const override;
    QRect partRect(int index) const override;
    bool partSelectable(int index) const override;
    bool partSelected(int index) const override;
    void pressPart(int index) override;

private:
    SegmentedControl *segments() const;
};

} // namespace platform::ui

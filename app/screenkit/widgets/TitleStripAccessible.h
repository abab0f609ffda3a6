#pragma once

#include "platform/views/DrawnPartsAccessible.h"

class TitleStripControl;

// What assistive technology (screen readers, the journeys) sees of a
// TitleStripControl, which draws its titles itself: a page tab list named
// by its accessible name, else by the title of the screen it is on, with
// one page tab per title, named by it, at its section's place, selected
// while it is the strip's selection; a press chooses it as a touch does.
class TitleStripAccessible : public platform::ui::DrawnPartsAccessible
{
public:
    explicit TitleStripAccessible(TitleStripControl *strip);

    QString text(QAccessible::Text t) const override;

    int partCount() const override;
    QAccessible::Role partRole(int) const override { return QAccessible::PageTab; }
    QString partName(int index) const override;
    QRect partRect(int index) const override;
    bool partSelectable(int) const override { return true; }
    bool partSelected(int index) const override;
    void pressPart(int index) override;

    TitleStripControl *strip() const;

    // Makes every TitleStripControl answer with this interface (once).
    static void install();
};

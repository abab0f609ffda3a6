#pragma once

#include <QAccessibleWidget>
#include <QHash>

class TitleStripControl;

// What assistive technology (screen readers, the journeys) sees of a
// TitleStripControl, which draws its titles itself: one page tab per title,
// named by it, at its section's place, selected while it is the strip's
// selection. The tabs are made on first request and live as long as the
// strip's interface.
class TitleStripAccessible : public QAccessibleWidget
{
public:
    explicit TitleStripAccessible(TitleStripControl *strip);
    ~TitleStripAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    TitleStripControl *strip() const;

    // Makes every TitleStripControl answer with this interface (once).
    static void install();

private:
    mutable QHash<int, QAccessible::Id> m_tabs;
};

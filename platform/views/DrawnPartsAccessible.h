#pragma once

#include <QAccessibleWidget>
#include <QHash>

namespace platform::ui {

// What a screen reader learns of a control that draws its parts itself (a
// segmented control's segments, a strip's titles): the control's interface,
// with one child per part in the role, name, place and state the subclass
// gives it, and a press action that does what a click on the part does (not
// while the control is disabled). Parts are asked for anew each time a
// reader looks; their interfaces are made on first request and live as long
// as the control's.
class DrawnPartsAccessible : public QAccessibleWidget
{
public:
    DrawnPartsAccessible(QWidget *control, QAccessible::Role role);
    ~DrawnPartsAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    QWidget *control() const { return widget(); }

    virtual int partCount() const = 0;
    virtual QAccessible::Role partRole(int index) const = 0;
    virtual QString partName(int index) const = 0;
    // In the control's coordinates.
    virtual QRect partRect(int index) const = 0;
    // A part that is one of a choice (a tab), and whether it is the chosen one.
    virtual bool partSelectable(int) const { return false; }
    virtual bool partSelected(int) const { return false; }
    // A part the keyboard walks to (a link of a text), and whether it holds
    // the focus now: the control's focus child.
    virtual bool partFocusable(int) const { return false; }
    virtual bool partFocused(int) const { return false; }
    QAccessibleInterface *focusChild() const override;
    virtual void pressPart(int index) = 0;

private:
    mutable QHash<int, QAccessible::Id> m_parts;
};

} // namespace platform::ui

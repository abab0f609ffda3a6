#pragma once

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

namespace platform::ui {

class PageControl;

// What a screen reader learns of a PageControl: a slider over the pages,
// named by its accessible name, else by where it stands ("Page 2 of 3",
// also its value text); its value counts pages from 1. While the control is
// enabled the increase and decrease actions, and a new value, turn the
// pages as clicks beside the current dot do, reported as the user's change.
class PageControlAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit PageControlAccessible(PageControl *control);

    QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override { return 1; }

private:
    PageControl *pages() const;
};

} // namespace platform::ui

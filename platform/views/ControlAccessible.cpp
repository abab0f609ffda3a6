/*
 * Gives Qt accessibility interfaces for the kit's self-drawn controls. One factory tests an object
 * against each control type and creates the matching interface; those for the switch and the
 * picker are defined here, the other two elsewhere. Both read their widget at each query and hold
 * no copy of its state.
 */
#include "platform/views/ControlAccessible.h"

#include "platform/views/PageControl.h"
#include "platform/views/PageControlAccessible.h"
#include "platform/views/PickerView.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/SegmentedControlAccessible.h"
#include "platform/views/Switch.h"

#include <QAccessibleWidget>

#include <mutex>

namespace platform::ui {

// What a screen reader learns of a Switch: a check box, checked while on.
class SwitchAccessible : public QAccessibleWidget
{
public:
    explicit SwitchAccessible(Switch *control) : QAccessibleWidget(control, QAccessible::CheckBox) {}

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = control()->isOn();
        return s;
    }

    QStringList actionNames() const override
    {
        // Both names lead to the same flip in doAction, so a tool that knows only how to press can
        // still work the switch.
        return QStringList{toggleAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == toggleAction() || actionName == pressAction()) {
            // A disabled switch stays as it is, yet the action counts as handled and is not
            // offered to the base class.
            if (control()->isEnabled())
                control()->flipByTheUser();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

private:
    // The cast holds because the constructor accepts nothing but a Switch.
    Switch *control() const { return static_cast<Switch *>(widget()); }
};

namespace {

// A picker's wheels as one spin box: its value the selected row of each
// wheel, left to right.
class PickerAccessible : public QAccessibleWidget
{
public:
    explicit PickerAccessible(PickerView *picker) : QAccessibleWidget(picker, QAccessible::SpinBox) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Value)
            return QAccessibleWidget::text(t);
        const auto *picker = static_cast<const PickerView *>(widget());
        QStringList rows;
        for (int component = 0; component < picker->numberOfComponents(); ++component) {
            const int row = picker->selectedRowInComponent(component);
            // A wheel with a negative row, meaning no selection, is left out. Titles "3" and "May"
            // read as "3 May"; if the first wheel has no selection the value is just "May".
            if (row >= 0)
                rows << picker->titleForRow(row, component);
        }
        return rows.join(u' ');
    }
};

QAccessibleInterface *controlFactory(const QString &, QObject *object)
{
    if (auto *control = qobject_cast<Switch *>(object))
        return new SwitchAccessible(control);
    if (auto *picker = qobject_cast<PickerView *>(object))
        return new PickerAccessible(picker);
    if (auto *segments = qobject_cast<SegmentedControl *>(object))
        return new SegmentedControlAccessible(segments);
    if (auto *pages = qobject_cast<PageControl *>(object))
        return new PageControlAccessible(pages);
    // Objects of other types are left to the other factories.
    return nullptr;
}

} // namespace

void ControlAccessible::install()
{
    // Repeated calls, from whichever thread, register the factory a single time.
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(controlFactory); });
}

} // namespace platform::ui

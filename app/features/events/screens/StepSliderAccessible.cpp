/*
 * Exposes a StepSliderControl to assistive technology through Qt's accessibility interfaces. Once
 * installed, the factory wraps such a control in an adapter that keeps no state of its own, so
 * text and value are read from the control on request. A new value goes back through the control's
 * user selection path.
 */
#include "app/features/events/screens/StepSliderAccessible.h"

#include "app/features/events/screens/StepSliderControl.h"

#include <QAccessibleWidget>

#include <algorithm>
#include <mutex>

namespace {

class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit SliderAccessible(StepSliderControl *slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    StepSliderControl *slider() const { return static_cast<StepSliderControl *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Value)
            return QAccessibleWidget::text(t);
        // An index outside the titles gives an empty string, as QList::value() does.
        return slider()->titles().value(int(slider()->selectedIndex()));
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast picks the value interface's own base subobject; the bare this pointer, passed
        // as void *, would point at the wrong one.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The value counts the stops from 0; a new one is chosen as a tap on
    // that stop would.
    QVariant currentValue() const override { return int(slider()->selectedIndex()); }
    void setCurrentValue(const QVariant &value) override
    {
        // Tested before the unsigned conversion, which would turn -1 into a huge index.
        if (value.toInt() >= 0)
            slider()->selectByTheUser(unsigned(value.toInt()));
    }
    // Five titles give 4; none gives 0, not -1.
    QVariant maximumValue() const override { return std::max(0, int(slider()->titles().size()) - 1); }
    QVariant minimumValue() const override { return 0; }
    QVariant minimumStepSize() const override { return 1; }
};

QAccessibleInterface *sliderFactory(const QString &, QObject *object)
{
    if (auto *slider = qobject_cast<StepSliderControl *>(object))
        return new SliderAccessible(slider);
    return nullptr;
}

} // namespace

void StepSliderAccessible::install()
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(sliderFactory); });
}

#include "app/features/events/screens/StepSliderAccessible.h"

#include "app/features/events/screens/StepSliderControl.h"

#include <QAccessibleWidget>

#include <mutex>

namespace {

class SliderAccessible : public QAccessibleWidget
{
public:
    explicit SliderAccessible(StepSliderControl *slider) : QAccessibleWidget(slider, QAccessible::Slider) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Value)
            return QAccessibleWidget::text(t);
        const auto *slider = static_cast<const StepSliderControl *>(widget());
        return slider->titles().value(int(slider->selectedIndex()));
    }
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

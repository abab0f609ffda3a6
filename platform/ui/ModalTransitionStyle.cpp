#include "platform/ui/ModalTransitionStyle.h"

#include "platform/ui/ViewController.h"

#include <QVariant>

namespace platform::ui {

namespace {
// A dynamic property, so the style needs no field in every controller.
constexpr const char *kStyleProperty = "kovaModalTransitionStyle";
} // namespace

ModalTransitionStyle modalTransitionStyle(const ViewController &controller)
{
    const QVariant style = controller.property(kStyleProperty);
    return style.isValid() ? static_cast<ModalTransitionStyle>(style.toInt()) : ModalTransitionStyle::CoverVertical;
}

void setModalTransitionStyle(ViewController &controller, ModalTransitionStyle style)
{
    controller.setProperty(kStyleProperty, static_cast<int>(style));
}

} // namespace platform::ui

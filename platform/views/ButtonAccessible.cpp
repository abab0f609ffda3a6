/*
 * Describes buttons to assistive tools through a factory that Qt consults when it needs an
 * interface for an object. Name and state are read from the widget at each query, so they follow
 * the title and flags of the moment. A press action ends in click(), which emits the same
 * clicked() signal as a tap.
 */
#include "platform/views/ButtonAccessible.h"

#include "platform/views/Button.h"
#include "platform/views/KeyboardControl.h"

#include <mutex>

namespace platform::ui {

namespace {

QAccessibleInterface *buttonFactory(const QString &, QObject *object)
{
    // Null for other objects lets Qt go on to its remaining factories.
    if (auto *button = qobject_cast<Button *>(object))
        return new ButtonAccessible(button);
    return nullptr;
}

} // namespace

ButtonAccessible::ButtonAccessible(Button *button)
    : QAccessibleWidget(button, QAccessible::Button)
{
}

QString ButtonAccessible::text(QAccessible::Text t) const
{
    const auto *button = static_cast<const Button *>(widget());
    if (t == QAccessible::Name) {
        if (!button->accessibleName().isEmpty())
            return button->accessibleName();
        return KeyboardControl::readableName(button->currentTitle());
    }
    return QAccessibleWidget::text(t);
}

QAccessible::State ButtonAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    const auto *button = static_cast<const Button *>(widget());
    s.pressed = button->isDown();
    if (button->isCheckable()) {
        s.checkable = true;
        s.checked = button->isChecked();
    }
    s.selected = button->isSelected();
    return s;
}

QStringList ButtonAccessible::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void ButtonAccessible::doAction(const QString &actionName)
{
    if (actionName == pressAction()) {
        auto *button = static_cast<Button *>(widget());
        // For a disabled button the press still counts as handled and does not reach the base
        // class.
        if (button->isEnabled())
            button->click();
        return;
    }
    QAccessibleWidget::doAction(actionName);
}

void ButtonAccessible::install()
{
    // Every Button constructor calls this, so the flag limits the registration to the first call.
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(buttonFactory); });
}

} // namespace platform::ui

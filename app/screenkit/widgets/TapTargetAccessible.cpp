/*
 * Gives a plain widget that takes taps a role, a name and a press for assistive technology, and a
 * press by keys. readAs hangs a TapTarget on the view as a child object, and the factory answers
 * only for widgets that carry one. The accessible interface and the key filter store no role or
 * press themselves but look the child up at each use, so a later readAs changes both. pressByKeys
 * adds only the way in from the keyboard: without a TapTarget its keys press nothing.
 */
#include "app/screenkit/widgets/TapTargetAccessible.h"

#include "platform/views/KeyRepeat.h"
#include "platform/views/KeyboardControl.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>

#include <mutex>

namespace {

// Held by the view as a child: what it is read as and what a press does.
class TapTarget : public QObject
{
public:
    TapTarget(QWidget *view, QAccessible::Role role, std::function<void()> press)
        : QObject(view), role(role), press(std::move(press))
    {
    }

    static TapTarget *of(QObject *object)
    {
        const QObjectList &children = object->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            // TapTarget has no Q_OBJECT macro, so qobject_cast cannot pick it out; dynamic_cast
            // can.
            if (auto *target = dynamic_cast<TapTarget *>(*it))
                return target;
        }
        return nullptr;
    }

    QAccessible::Role role;
    std::function<void()> press;
};

class TapTargetInterface : public QAccessibleWidget
{
public:
    explicit TapTargetInterface(QWidget *view) : QAccessibleWidget(view) {}

    QAccessible::Role role() const override
    {
        const TapTarget *target = TapTarget::of(widget());
        // The target may be gone by the time a reader asks, so the widget's usual role stands in.
        return target ? target->role : QAccessibleWidget::role();
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            if (const auto *label = qobject_cast<const QLabel *>(widget()))
                return label->text().trimmed();
        }
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString &actionName) override
    {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        const TapTarget *target = TapTarget::of(widget());
        if (target && target->press && widget()->isEnabled()) {
            // A copy runs, since the press may call readAs or delete the view, either of which
            // destroys the target and the function it holds.
            const auto press = target->press;
            press();
        }
    }
};

// Held by the view as a child: Return, Enter and space on it press it.
class KeysPress : public QObject
{
public:
    explicit KeysPress(QWidget *view) : QObject(view) { view->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad's Enter arrives with KeypadModifier set, so that one is masked out; with
        // Shift, Ctrl and the like the key goes on to the view.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter && key->key() != Qt::Key_Space)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *view = static_cast<QWidget *>(watched);
        const TapTarget *target = TapTarget::of(view);
        if (target && target->press && view->isEnabled() && !platform::ui::KeyRepeat::isRepeat(*key)) {
            const auto press = target->press;
            press();
        }
        // The key is swallowed even when it presses nothing (a repeat, a disabled view), so
        // neither the view nor its parents act on it.
        return true;
    }
};

QAccessibleInterface *tapTargetFactory(const QString &, QObject *object)
{
    auto *view = qobject_cast<QWidget *>(object);
    // A null answer leaves the object to Qt's other factories.
    return view && TapTarget::of(view) ? new TapTargetInterface(view) : nullptr;
}

} // namespace

void TapTargetAccessible::readAs(QWidget *view, QAccessible::Role role, std::function<void()> press)
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(tapTargetFactory); });
    // Deleting the old target also takes it off the view's children, so at most one is ever found.
    delete TapTarget::of(view);
    new TapTarget(view, role, std::move(press));
}

void TapTargetAccessible::pressByKeys(QWidget *view)
{
    for (QObject *child : view->children()) {
        if (dynamic_cast<KeysPress *>(child))
            return;
    }
    view->setFocusPolicy(Qt::TabFocus);
    platform::ui::KeyboardControl::trackKeyboardFocus(view);
    new KeysPress(view);
}

#include "app/screenkit/widgets/TapTargetAccessible.h"

#include <QAccessibleWidget>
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
            const auto press = target->press;
            press();
        }
    }
};

QAccessibleInterface *tapTargetFactory(const QString &, QObject *object)
{
    auto *view = qobject_cast<QWidget *>(object);
    return view && TapTarget::of(view) ? new TapTargetInterface(view) : nullptr;
}

} // namespace

void TapTargetAccessible::readAs(QWidget *view, QAccessible::Role role, std::function<void()> press)
{
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(tapTargetFactory); });
    delete TapTarget::of(view);
    new TapTarget(view, role, std::move(press));
}

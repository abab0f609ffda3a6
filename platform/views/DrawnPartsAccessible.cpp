/*
 * Gives a screen reader a tree over parts that have no widget of their own. Each PartAccessible
 * holds just its parent and an index, and asks the parent's virtuals for the rest at each call.
 * child() makes a part's interface once and registers it with QAccessible; m_parts maps the index
 * to the id, which indexOfChild() and the destructor go by. The number of parts may change in
 * between, so the index is checked against partCount() on use.
 */
#include "platform/views/DrawnPartsAccessible.h"

namespace platform::ui {

namespace {

// One part of the control, answering from its parent's virtuals.
class PartAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    PartAccessible(DrawnPartsAccessible *parent, int index) : m_parent(parent), m_index(index) {}

    // A part past the current count turns invalid but is not deleted: when five parts become
    // three, parts 3 and 4 go silent, and they answer again if the count grows back.
    bool isValid() const override { return m_parent->isValid() && m_index < m_parent->partCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_parent->window(); }
    QAccessibleInterface *parent() const override { return m_parent; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

    QAccessible::Role role() const override { return isValid() ? m_parent->partRole(m_index) : QAccessible::NoRole; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_parent->partName(m_index) : QString();
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_parent->partRect(m_index);
        // Accessible rectangles are in screen coordinates: a part at (40, 0) in a control whose
        // corner is at (100, 200) is reported at (140, 200).
        return QRect(m_parent->control()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.invisible = !m_parent->control()->isVisible();
        s.disabled = !m_parent->control()->isEnabled();
        s.selectable = m_parent->partSelectable(m_index);
        s.selected = s.selectable && m_parent->partSelected(m_index);
        s.focusable = m_parent->partFocusable(m_index);
        s.focused = s.focusable && m_parent->partFocused(m_index);
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast is needed: the action interface is the second base, at a different address from
        // the first, and the caller gets a bare void pointer.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    void doAction(const QString &actionName) override
    {
        // Checked at the moment of the press, since a reader may still hold a part after the count
        // shrank or the control was disabled.
        if (actionName == pressAction() && isValid() && m_parent->control()->isEnabled())
            m_parent->pressPart(m_index);
    }

private:
    DrawnPartsAccessible *m_parent;
    int m_index;
};

} // namespace

DrawnPartsAccessible::DrawnPartsAccessible(QWidget *control, QAccessible::Role role) : QAccessibleWidget(control, role)
{
}

DrawnPartsAccessible::~DrawnPartsAccessible()
{
    // The parts keep a plain pointer to this object, so they must go before it does.
    for (const QAccessible::Id id : std::as_const(m_parts))
        QAccessible::deleteAccessibleInterface(id);
}

int DrawnPartsAccessible::childCount() const
{
    return partCount();
}

QAccessibleInterface *DrawnPartsAccessible::child(int index) const
{
    if (index < 0 || index >= partCount())
        return nullptr;
    // The same index gives the same interface each time, so a reader can compare and keep what it
    // was given.
    if (const auto found = m_parts.constFind(index); found != m_parts.constEnd())
        return QAccessible::accessibleInterface(*found);
    auto *part = new PartAccessible(const_cast<DrawnPartsAccessible *>(this), index);
    // QAccessible's cache owns the part from here on; the id is what finds and deletes it later.
    m_parts.insert(index, QAccessible::registerAccessibleInterface(part));
    return part;
}

int DrawnPartsAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (auto it = m_parts.constBegin(); it != m_parts.constEnd(); ++it) {
        // A part left over from a larger count is still found here, but has no place among the
        // children now, hence -1.
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key() < partCount() ? it.key() : -1;
    }
    return -1;
}

QAccessibleInterface *DrawnPartsAccessible::focusChild() const
{
    // A drawn part with the focus comes before any child widget the base class would name.
    for (int i = 0; i < partCount(); ++i) {
        if (partFocusable(i) && partFocused(i))
            return child(i);
    }
    return QAccessibleWidget::focusChild();
}

QAccessibleInterface *DrawnPartsAccessible::childAt(int x, int y) const
{
    // x and y are screen coordinates, as is the part's rect(). Where parts overlap, the lowest
    // index wins.
    for (int i = 0; i < partCount(); ++i) {
        QAccessibleInterface *part = child(i);
        if (part && part->rect().contains(x, y))
            return part;
    }
    return nullptr;
}

} // namespace platform::ui

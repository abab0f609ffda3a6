/*
 * Finds the button that leaves the topmost screen and clicks it. leavingControl() walks the
 * window's whole widget tree in drawing order, testing each button's state, name and centre point,
 * and keeps the last match; press() clicks it. Nothing is stored between calls, so the answer fits
 * the window as it stands.
 */
#include "platform/views/EscapeKey.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QStringList>
#include <QWidget>

namespace platform::ui::EscapeKey {

namespace {

bool isLeavingName(const QString &name)
{
    static const QStringList names{QStringLiteral("Back"), QStringLiteral("Cancel"), QStringLiteral("Close"),
                                   QStringLiteral("Dismiss")};
    // The whole name must match: " cancel " does, "Cancel order" does not.
    return names.contains(name.trimmed(), Qt::CaseInsensitive);
}

QString nameOf(QAbstractButton *button)
{
    // As a screen reader reads it: the kit's buttons answer their title.
    if (QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button)) {
        const QString name = accessible->text(QAccessible::Name);
        if (!name.isEmpty())
            return name;
    }
    return button->text();
}

bool isUncovered(QWidget *window, QWidget *control)
{
    const QPoint centre = control->mapTo(window, control->rect().center());
    QWidget *top = window->childAt(centre);
    // childAt() gives the deepest widget at the point, so a label inside the button counts as the
    // button. It gives null for a centre outside the window, which makes the button no candidate.
    return top == control || control->isAncestorOf(top);
}

// The last candidate in drawing order: children draw over their parent
// and over the siblings before them.
void findInDrawingOrder(QWidget *window, QWidget *parent, QAbstractButton *&found)
{
    // A hidden child is skipped with its whole subtree, and so is a child that is a window of its
    // own.
    for (QObject *object : parent->children()) {
        auto *child = qobject_cast<QWidget *>(object);
        if (!child || child->isWindow() || !child->isVisible())
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(child);
            button && button->isEnabled() && isLeavingName(nameOf(button)) && isUncovered(window, button))
            found = button;
        findInDrawingOrder(window, child, found);
    }
}

} // namespace

QAbstractButton *leavingControl(QWidget *window)
{
    if (!window)
        return nullptr;
    QAbstractButton *found = nullptr;
    findInDrawingOrder(window, window, found);
    return found;
}

bool press(QWidget *window)
{
    QAbstractButton *control = leavingControl(window);
    if (!control)
        return false;
    // The click may close the screen and delete the button, so it is not touched afterwards.
    control->click();
    return true;
}

} // namespace platform::ui::EscapeKey

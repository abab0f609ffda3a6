#include "platform/views/TabOrder.h"

#include <QList>
#include <QWidget>

namespace platform::ui::TabOrder {

namespace {

bool takesTab(const QWidget *widget)
{
    return widget->focusPolicy() & Qt::TabFocus;
}

// The window's whole focus chain, from the window on.
QList<QWidget *> chainOf(QWidget *window)
{
    QList<QWidget *> chain;
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
        chain << w;
    return chain;
}

} // namespace

void keepWithin(QWidget *owner, QWidget *part)
{
    if (!owner || !part || !owner->isAncestorOf(part) || part->window() != owner->window())
        return;
    QWidget *anchor = nullptr;  // the owner's last control outside the part
    bool strayed = false;       // another's control lies between the owner's and the part's
    bool ownerSeen = false;
    bool foreignSinceOwner = false;
    QList<QWidget *> controls;
    for (QWidget *w : chainOf(owner->window())) {
        if (!takesTab(w))
            continue;
        if (w == part || part->isAncestorOf(w)) {
            if (controls.isEmpty())
                strayed = ownerSeen && foreignSinceOwner;
            controls << w;
        } else if (owner == w || owner->isAncestorOf(w)) {
            anchor = w;
            ownerSeen = true;
            foreignSinceOwner = false;
        } else if (ownerSeen) {
            foreignSinceOwner = true;
        }
    }
    // A part in its place keeps it, so the parts keep their own order.
    if (!anchor || !strayed)
        return;
    for (QWidget *control : controls) {
        QWidget::setTabOrder(anchor, control);
        anchor = control;
    }
}

} // namespace platform::ui::TabOrder

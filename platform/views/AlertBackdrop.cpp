/*
 * Dims a window with a single translucent child widget shared by the alerts over it. cover() finds
 * or creates that child and counts one alert more; uncover() counts one fewer and deletes it at
 * zero, so the calls must come in pairs. An event filter on the window keeps the child's size and
 * stacking right.
 */
#include "platform/views/AlertBackdrop.h"

#include <QEvent>
#include <QPainter>

namespace platform::ui {

AlertBackdrop::AlertBackdrop(QWidget *window)
    : QWidget(window)
{
    setObjectName(QStringLiteral("alertBackdrop"));
    // Only a cover: the alert's modality keeps the window from input.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(window->rect());
    window->installEventFilter(this);
}

AlertBackdrop *AlertBackdrop::of(QWidget *window)
{
    return window ? window->findChild<AlertBackdrop *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void AlertBackdrop::cover(QWidget *window)
{
    if (!window)
        return;
    AlertBackdrop *backdrop = of(window);
    if (!backdrop)
        backdrop = new AlertBackdrop(window);
    ++backdrop->m_alerts;
    backdrop->setGeometry(window->rect());
    backdrop->show();
    backdrop->raise();
}

void AlertBackdrop::uncover(QWidget *window)
{
    AlertBackdrop *backdrop = of(window);
    // With two alerts the first call leaves the count at 1 and returns; the second reaches 0 and
    // deletes the cover.
    if (!backdrop || --backdrop->m_alerts > 0)
        return;
    delete backdrop;
}

void AlertBackdrop::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), QColor(0, 0, 0, kAlpha));
}

bool AlertBackdrop::eventFilter(QObject *watched, QEvent *event)
{
    // Over the whole window, and over a view the window adds while it shows.
    if (watched == parentWidget()) {
        // The raise is queued because ChildAdded arrives while the new child may still be under
        // construction.
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded)
            QMetaObject::invokeMethod(this, &QWidget::raise, Qt::QueuedConnection);
    }
    return false;
}

} // namespace platform::ui

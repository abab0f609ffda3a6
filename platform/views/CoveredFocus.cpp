#include "platform/views/CoveredFocus.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

#include <limits>

namespace platform::ui::CoveredFocus {

namespace {

// Kept on an overlay while it is open: who had the focus before it.
class FocusBefore : public QObject
{
public:
    FocusBefore(QWidget *overlay, QWidget *before)
        : QObject(overlay), widget(before), window(before->window()),
          place(before->mapTo(before->window(), QPoint()), before->size())
    {
        setObjectName(kName);
    }
    QPointer<QWidget> widget;
    QPointer<QWidget> window;
    QRect place; // in the window's coordinates

    static inline const QString kName = QStringLiteral("coveredFocusBefore");
    static FocusBefore *of(QWidget *overlay)
    {
        return dynamic_cast<FocusBefore *>(overlay->findChild<QObject *>(kName, Qt::FindDirectChildrenOnly));
    }
};

// The part of `widget` its ancestors let show, in its window's coordinates.
QRect visiblePart(const QWidget *widget, const QWidget *window)
{
    QRect part(widget->mapTo(window, QPoint()), widget->size());
    for (const QWidget *p = widget->parentWidget(); p && p != window; p = p->parentWidget())
        part &= QRect(p->mapTo(window, QPoint()), p->size());
    return part & window->rect();
}

bool takesTab(const QWidget *widget, const QWidget *window)
{
    return widget != window && !widget->isWindow() && widget->window() == window && !widget->focusProxy()
           && widget->isEnabled() && widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// The control after (before) `from` along the focus chain that Tab reaches
// and nothing covers; nullptr when there is none.
QWidget *nextInSight(QWidget *from, bool forward)
{
    QWidget *window = from->window();
    for (QWidget *w = forward ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (takesTab(w, window) && !isCovered(w))
            return w;
    }
    return nullptr;
}

// Hands the focus on from a covered control it came to by Tab, Backtab or
// the window's activation.
class HandOn : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::ActiveWindowFocusReason)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget != QApplication::focusWidget() || !isCovered(widget))
            return false;
        if (QWidget *next = nextInSight(widget, reason != Qt::BacktabFocusReason))
            next->setFocus(reason);
        else
            widget->clearFocus();
        return true;
    }
};

} // namespace

bool isCovered(const QWidget *widget)
{
    const QWidget *window = widget->window();
    if (widget == window || !widget->isVisible())
        return false;
    const QRect part = visiblePart(widget, window);
    if (part.isEmpty())
        return false;
    const QWidget *at = window->childAt(part.center());
    return at && at != widget && !widget->isAncestorOf(at);
}

QWidget *nearestInSight(QWidget *window, const QRect &place)
{
    QWidget *nearest = nullptr;
    qint64 best = std::numeric_limits<qint64>::max();
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!takesTab(w, window) || isCovered(w))
            continue;
        const QRect part = visiblePart(w, window);
        if (part.isEmpty())
            continue;
        const QPoint d = part.center() - place.center();
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        if (distance < best) {
            best = distance;
            nearest = w;
        }
    }
    return nearest;
}

void install()
{
    static QPointer<HandOn> handOn; // main thread; goes with the application
    if (!handOn && QCoreApplication::instance()) {
        handOn = new HandOn(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(handOn);
    }
}

void remember(QWidget *overlay)
{
    QWidget *before = QApplication::focusWidget();
    delete FocusBefore::of(overlay);
    if (before && !overlay->isAncestorOf(before) && before != overlay)
        new FocusBefore(overlay, before);
}

void takeInto(QWidget *overlay)
{
    QWidget *window = overlay->window();
    remember(overlay);
    for (QWidget *w = overlay->nextInFocusChain(); w && w != overlay; w = w->nextInFocusChain()) {
        if (overlay->isAncestorOf(w) && takesTab(w, window)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void letGo(QWidget *overlay)
{
    QWidget *focused = QApplication::focusWidget();
    if (focused && (focused == overlay || overlay->isAncestorOf(focused)))
        focused->clearFocus();
}

void giveBack(QWidget *overlay)
{
    auto *kept = FocusBefore::of(overlay);
    if (!kept)
        return;
    const QPointer<QWidget> before = kept->widget;
    const QPointer<QWidget> window = kept->window;
    const QRect place = kept->place;
    delete kept;
    // Whatever the closing did with the focus (hiding the overlay hands it
    // on along the chain), it goes back where it was while that shows.
    if (before && before->isVisible() && before->isEnabled() && !isCovered(before)) {
        before->setFocus(Qt::TabFocusReason);
        return;
    }
    // Not while the person is in another window (an alert the closing
    // opened).
    QWidget *focused = QApplication::focusWidget();
    if (!window || !window->isVisible() || (focused && focused->window() != window))
        return;
    if (QWidget *neighbour = nearestInSight(window, place))
        neighbour->setFocus(Qt::TabFocusReason);
}

} // namespace platform::ui::CoveredFocus

// The keyboard in scroll views: a control that takes the focus scrolls into
// view, and a carousel keeps the focus in its current page and turns its
// pages with Left and Right.

#include "platform/tables/ScrollView.h"

#include "platform/tables/ScrollingPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace platform::ui {

namespace {

// The focus policy a control of a carousel's other page had before the
// carousel took it away.
const char *const kPolicyOutsidePage = "platform.ui.policyOutsidePage";

// The scroll view `content` is the content view of, if any.
ScrollView *scrollViewOfContent(QWidget *content)
{
    auto *scrollView = content ? qobject_cast<ScrollView *>(content->parentWidget()) : nullptr;
    return scrollView && scrollView->contentView() == content ? scrollView : nullptr;
}

// The scroll views `widget` lies in the content of, innermost first.
QList<ScrollView *> enclosingScrollViews(QWidget *widget)
{
    QList<ScrollView *> views;
    for (QWidget *parent = widget ? widget->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (ScrollView *view = scrollViewOfContent(parent))
            views << view;
    }
    return views;
}

// What stands for `widget` in `content`: the outermost scroll view between
// them (its own content moves inside it), else the widget.
QWidget *placeHolderIn(QWidget *widget, QWidget *content)
{
    QWidget *holder = widget;
    for (QWidget *parent = widget->parentWidget(); parent && parent != content; parent = parent->parentWidget()) {
        if (qobject_cast<ScrollView *>(parent))
            holder = parent;
    }
    return holder;
}

QRectF rectIn(QWidget *widget, QWidget *content)
{
    return QRectF(QPointF(widget->mapTo(content, QPoint(0, 0))), QSizeF(widget->size()));
}

bool inPage(const ScrollView *view, QWidget *widget)
{
    QWidget *content = view->contentView();
    const QRectF place = rectIn(placeHolderIn(widget, content), content);
    const QRectF page = view->currentPageRect();
    // Carousels run sideways: a page holds what stands between its sides.
    return place.center().x() >= page.left() && place.center().x() < page.right();
}

bool takesTabFocus(QWidget *widget, QWidget *window)
{
    return widget->window() == window && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled()
           && widget->isVisibleTo(window) && !widget->focusProxy();
}

// The mark of a scroll view made a page that scrolls by keys.
const char *const kScrollingPage = "platform.ui.scrollingPage";

// Scrolls `view`, a page, as `event` asks; false for a key that is no
// scrolling key, or a page with nothing to scroll.
bool scrollPageByKey(ScrollView *view, const QKeyEvent &event)
{
    const QPointF low = view->minimumContentOffset();
    const QPointF high = view->maximumContentOffset();
    if (view->isCarousel() || !view->isScrollEnabled() || high.y() <= low.y())
        return false;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers == Qt::ShiftModifier;
    if (modifiers != Qt::NoModifier && !(shift && event.key() == Qt::Key_Space))
        return false;
    // A line is an arrow's step; a page leaves one line of the last in sight.
    constexpr double kLine = 40;
    const double page = std::max(kLine, view->height() - kLine);
    const double from = view->contentOffset().y();
    double to = from;
    switch (event.key()) {
    case Qt::Key_Up:
        to -= kLine;
        break;
    case Qt::Key_Down:
        to += kLine;
        break;
    case Qt::Key_PageUp:
        to -= page;
        break;
    case Qt::Key_PageDown:
        to += page;
        break;
    case Qt::Key_Space:
        to += shift ? -page : page;
        break;
    case Qt::Key_Home:
        to = low.y();
        break;
    case Qt::Key_End:
        to = high.y();
        break;
    default:
        return false;
    }
    view->setContentOffset(QPointF(view->contentOffset().x(), std::clamp(to, low.y(), high.y())), false);
    return true;
}

} // namespace

void ScrollingPage::make(ScrollView *view)
{
    if (view)
        view->setProperty(kScrollingPage, true);
}

bool ScrollingPage::is(const ScrollView *view)
{
    return view && view->property(kScrollingPage).toBool();
}

// Watches the whole application for focus arriving inside a scroll view's
// content and for arrow keys on the buttons of a carousel.
class ScrollViewFocusWatch : public QObject
{
public:
    using QObject::QObject;

    static void ensure()
    {
        static QPointer<ScrollViewFocusWatch> watch; // main thread; goes with the application
        if (!watch && QCoreApplication::instance()) {
            watch = new ScrollViewFocusWatch(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watch);
        }
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType())
            return focusArrived(static_cast<QWidget *>(watched), static_cast<QFocusEvent *>(event)->reason());
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && !s_tabKeyInFlight) {
                // Cleared on the next turn of the event loop, when the key
                // (delivered up the parents) has moved the focus.
                s_tabKeyInFlight = true;
                s_tabFrom = static_cast<QWidget *>(watched);
                QTimer::singleShot(0, this, [] {
                    s_tabKeyInFlight = false;
                    s_tabFrom = nullptr;
                });
            }
            return arrowOnCarouselButton(static_cast<QWidget *>(watched), static_cast<QKeyEvent *>(event));
        }
        return false;
    }

    static inline bool s_tabKeyInFlight = false; // main thread
    static inline bool s_redirecting = false;    // main thread
    // The control that had the focus when the Tab key in flight was pressed.
    static inline QPointer<QWidget> s_tabFrom; // main thread

private:
    bool focusArrived(QWidget *widget, Qt::FocusReason reason)
    {
        if (reason == Qt::MouseFocusReason || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
            || reason == Qt::MenuBarFocusReason)
            return false;
        const QList<ScrollView *> views = enclosingScrollViews(widget);
        if (views.isEmpty())
            return false;
        // Tab walks every control of the window: one of a carousel's other
        // pages (not yet told it takes no focus) is passed over.
        for (ScrollView *view : views) {
            if (view->isCarousel() && !inPage(view, widget)) {
                view->updatePageFocus();
                if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                    passOver(widget, reason);
                return false;
            }
        }
        // Once per arrival: the hand-on past covered controls moves the
        // focus again from inside this, and must not be sent back.
        if (s_tabKeyInFlight && !s_redirecting && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)) {
            for (ScrollView *view : views) {
                if (QWidget *to = view->tabArrival(widget, reason == Qt::TabFocusReason, s_tabFrom)) {
                    // On the next turn of the event loop: moving the focus
                    // from inside its arrival scrolls the view, whose rows
                    // (and `widget` with them) may be rebuilt while Qt is
                    // still handing `widget` the focus.
                    QTimer::singleShot(0, to, [to = QPointer<QWidget>(to), from = QPointer<QWidget>(widget), reason] {
                        if (!to || (from && from != QApplication::focusWidget()))
                            return;
                        const bool wasInFlight = std::exchange(s_tabKeyInFlight, true);
                        s_redirecting = true;
                        to->setFocus(reason);
                        s_redirecting = false;
                        s_tabKeyInFlight = wasInFlight;
                    });
                    return false;
                }
            }
        }
        // Innermost first; an outer view brings in what the inner one shows.
        QWidget *shown = widget;
        QRect part = widget->rect();
        for (ScrollView *view : views) {
            if (!view->m_handingOnFocus)
                view->scrollRectToVisible(
                    QRectF(shown->mapTo(view->contentView(), part.topLeft()), QSizeF(part.size())));
            part = QRect(shown->mapTo(view, part.topLeft()), part.size()).intersected(view->rect());
            shown = view;
            if (part.isEmpty())
                break;
        }
        for (ScrollView *view : views)
            view->contentControlFocused(widget);
        return false;
    }

    // Hands the focus on from `widget` in the direction Tab was going.
    static void passOver(QWidget *widget, Qt::FocusReason reason)
    {
        QWidget *window = widget->window();
        const bool forward = reason == Qt::TabFocusReason;
        QWidget *next = widget;
        for (int guard = 0; guard < 100000; ++guard) {
            next = forward ? next->nextInFocusChain() : next->previousInFocusChain();
            if (!next || next == widget)
                return;
            if (takesTabFocus(next, window)) {
                next->setFocus(reason);
                return;
            }
        }
    }

    static bool arrowOnCarouselButton(QWidget *widget, QKeyEvent *key)
    {
        if ((key->key() != Qt::Key_Left && key->key() != Qt::Key_Right) || key->modifiers() != Qt::NoModifier)
            return false;
        if (!qobject_cast<QAbstractButton *>(widget) || !widget->hasFocus())
            return false;
        for (ScrollView *view : enclosingScrollViews(widget)) {
            if (view->isCarousel()) {
                view->turnPage(key->key() == Qt::Key_Right ? 1 : -1);
                return true;
            }
        }
        return false;
    }
};

void ScrollView::scrollRectToVisible(const QRectF &contentRect)
{
    const QRectF visible = visibleContentRect();
    QPointF offset = m_contentOffset;
    const auto axis = [](double start, double length, double shownStart, double shownLength) {
        if (start < shownStart || length > shownLength)
            return start;
        if (start + length > shownStart + shownLength)
            return start + length - shownLength;
        return shownStart;
    };
    offset.setX(axis(contentRect.x(), contentRect.width(), visible.x(), visible.width()));
    offset.setY(axis(contentRect.y(), contentRect.height(), visible.y(), visible.height()));
    if (offset == m_contentOffset)
        return;
    setContentOffset(clampedOffset(offset), false);
}

QRectF ScrollView::currentPageRect() const
{
    const QSizeF page = effectivePageSize();
    const QPointF centre = visibleContentRect().center();
    return QRectF(centre - QPointF(page.width() / 2, page.height() / 2), page);
}

QPointF ScrollView::pageTurnTarget(int direction) const
{
    // From where a running turn is heading, so quick presses add up.
    const QPointF from = m_animationTimer ? m_animationTo : m_contentOffset;
    const QSizeF page = effectivePageSize();
    return restingOffset(from + QPointF(direction * page.width(), 0), {});
}

bool ScrollView::turnPage(int direction)
{
    if (!isCarousel() || !m_scrollEnabled || direction == 0)
        return false;
    const QPointF from = m_animationTimer ? m_animationTo : m_contentOffset;
    const QPointF target = clampedOffset(pageTurnTarget(direction));
    if (std::abs(target.x() - from.x()) < 0.5 && std::abs(target.y() - from.y()) < 0.5)
        return false;
    decelerateTo(target);
    return true;
}

void ScrollView::keyPressEvent(QKeyEvent *event)
{
    if (isCarousel() && event->modifiers() == Qt::NoModifier
        && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        turnPage(event->key() == Qt::Key_Right ? 1 : -1);
        event->accept();
        return;
    }
    if (ScrollingPage::is(this) && scrollPageByKey(this, *event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ScrollView::updatePageFocus()
{
    if (!isCarousel())
        return;
    QWidget *focused = QApplication::focusWidget();
    const bool focusInside = focused && m_contentView->isAncestorOf(focused);
    const QList<QWidget *> controls = m_contentView->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        const QVariant kept = control->property(kPolicyOutsidePage);
        if (!kept.isValid() && !(control->focusPolicy() & Qt::TabFocus))
            continue;
        const bool shown = inPage(this, control);
        if (!shown && !kept.isValid()) {
            control->setProperty(kPolicyOutsidePage, int(control->focusPolicy()));
            control->setFocusPolicy(Qt::NoFocus);
        } else if (shown && kept.isValid()) {
            control->setFocusPolicy(Qt::FocusPolicy(kept.toInt()));
            control->setProperty(kPolicyOutsidePage, QVariant());
        }
    }
    if (!focusInside || inPage(this, focused))
        return;
    // The focused control went out with its page: the control standing at
    // its place in the page now shown takes the focus.
    const QRectF page = currentPageRect();
    QWidget *content = m_contentView;
    const QPointF centre = rectIn(placeHolderIn(focused, content), content).center();
    const double pagesAway = std::round((centre.x() - page.center().x()) / std::max(1.0, page.width()));
    const QPointF place = centre - QPointF(pagesAway * page.width(), 0);
    QWidget *window = this->window();
    QWidget *best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    for (QWidget *control : controls) {
        if (!takesTabFocus(control, window) || !inPage(this, control))
            continue;
        const QPointF there = rectIn(placeHolderIn(control, content), content).center();
        const double distance = std::hypot(there.x() - place.x(), there.y() - place.y());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = control;
        }
    }
    if (!best)
        return;
    // The offset moving on (a turn, a drag) brings the page in; scrolling
    // the control into view from here would stop the turn short of it.
    const QScopedValueRollback handingOn(m_handingOnFocus, true);
    best->setFocus(Qt::TabFocusReason);
}

void ScrollView::watchFocus()
{
    ScrollViewFocusWatch::ensure();
}

bool ScrollView::tabKeyInFlight()
{
    return ScrollViewFocusWatch::s_tabKeyInFlight;
}

} // namespace platform::ui

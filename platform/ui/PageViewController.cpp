#include "platform/ui/PageViewController.h"

#include "platform/dispatch/Clock.h"
#include "platform/tables/ScrollView.h"
#include "platform/tables/ScrollViewDelegate.h"
#include "platform/views/PanGestureRecognizer.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::ui {

// The scroll view the pages lie in: three page-wide slots (before, current,
// after), resting on the middle one. Only the pan recogniser moves it: its
// own drag and wheel scrolling are turned off, so the content never moves
// without the container knowing which page it is heading for.
class PageViewController::Pages final : public ScrollView, public ScrollViewDelegate
{
public:
    explicit Pages(PageViewController *owner, QWidget *parent)
        : ScrollView(parent)
        , m_owner(owner)
    {
        setObjectName(QStringLiteral("pageScrollView"));
        setBounces(false);
        setShowsHorizontalScrollIndicator(false);
        setShowsVerticalScrollIndicator(false);
        setDelegate(this);
    }

    void scrollViewDidEndScrollingAnimation(ScrollView *) override
    {
        if (m_owner)
            m_owner->scrollingEnded();
    }

protected:
    bool claimDrag(QPointF, QPointF) override { return true; }
    void wheelEvent(QWheelEvent *event) override { event->ignore(); }
    void resizeEvent(QResizeEvent *event) override
    {
        ScrollView::resizeEvent(event);
        if (m_owner)
            m_owner->layoutPages();
    }

private:
    QPointer<PageViewController> m_owner;
};

namespace {

// Whether a scroll view between `widget` and `pages` takes sideways drags
// itself (a row that scrolls across): the drag is then its own.
bool insideSidewaysScroller(const QWidget *widget, const QWidget *pages)
{
    for (; widget && widget != pages; widget = widget->parentWidget()) {
        const auto *scroller = qobject_cast<const ScrollView *>(widget);
        if (!scroller || !scroller->isScrollEnabled())
            continue;
        const EdgeInsets inset = scroller->adjustedContentInset();
        if (scroller->alwaysBounceHorizontal()
            || scroller->contentSize().width() + inset.left + inset.right > scroller->width())
            return true;
    }
    return false;
}

// The container's root view: the scroll view fills it.
class PageRootView final : public QWidget
{
public:
    using QWidget::QWidget;
    QPointer<QWidget> fill;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (fill)
            fill->setGeometry(rect());
    }
};

} // namespace

PageViewController::PageViewController() = default;

PageViewController::~PageViewController()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
    // A page uncovered by a drag is not a child: its view must not die with ours.
    unpeek();
}

void PageViewController::loadView()
{
    auto *root = new PageRootView;
    root->resize(320, 568);
    m_pages = new Pages(this, root);
    m_pages->setGeometry(root->rect());
    root->fill = m_pages;
    m_pan = new PanGestureRecognizer([this](GestureRecognizer &recognizer) { handlePan(recognizer); });
    addGestureRecognizer(m_pages, m_pan);
    // Mouse events reach the page widgets first: watched on their way there.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
    setView(root);
    layoutPages();
}

ScrollView *PageViewController::scrollView() const
{
    return m_pages;
}

QList<std::shared_ptr<ViewController>> PageViewController::viewControllers() const
{
    if (!m_current)
        return {};
    return {m_current};
}

bool PageViewController::isTransitioning() const
{
    return m_source != Source::None;
}

void PageViewController::layoutPages()
{
    if (!m_pages)
        return;
    const int w = m_pages->width();
    const int h = m_pages->height();
    m_pages->setContentSize(QSizeF(3.0 * w, h));
    if (m_current && m_current->viewIfLoaded())
        m_current->viewIfLoaded()->setGeometry(w, 0, w, h);
    if (m_incoming && m_incoming->viewIfLoaded())
        m_incoming->viewIfLoaded()->setGeometry((1 + m_incomingSide) * w, 0, w, h);
    if (m_source == Source::None)
        restOffset();
}

void PageViewController::restOffset()
{
    if (m_pages)
        m_pages->setContentOffset(QPointF(m_pages->width(), 0));
}

void PageViewController::setViewControllers(const QList<std::shared_ptr<ViewController>> &controllers,
                                            PageNavigationDirection direction, bool animated,
                                            Completion completion)
{
    view();
    const std::shared_ptr<ViewController> target = controllers.isEmpty() ? nullptr : controllers.first();
    if (!target) {
        if (completion)
            completion(false);
        return;
    }

    // Whatever is under way ends where it was heading (a drag still under
    // the finger counts as let go without turning).
    if (m_settling) {
        m_pages->setContentOffset(m_pages->contentOffset()); // stops the animation
        m_settling = false;
        finishTransition(m_turning);
    } else if (m_dragging) {
        m_dragging = false;
        finishTransition(false);
    }

    if (target == m_current) {
        if (completion)
            completion(true);
        return;
    }
    if (!animated || !m_current || m_pages->width() <= 0) {
        unpeek();
        showAsCurrent(target);
        restOffset();
        if (completion)
            completion(true);
        return;
    }
    unpeek();
    peek(target, direction == PageNavigationDirection::Forward ? 1 : -1);
    m_source = Source::Request;
    m_completion = std::move(completion);
    settle(true);
}

void PageViewController::handlePan(GestureRecognizer &recognizer)
{
    auto &pan = static_cast<PanGestureRecognizer &>(recognizer);
    switch (pan.state()) {
    case GestureRecognizer::State::Began:
        if (canStartDrag())
            dragBegan(pan.translation().x(), pan.velocity().x());
        return;
    case GestureRecognizer::State::Changed:
        dragChanged(pan.translation().x(), pan.velocity().x());
        return;
    case GestureRecognizer::State::Ended:
        dragEnded(pan.translation().x(), pan.velocity().x());
        return;
    case GestureRecognizer::State::Cancelled:
        if (m_dragging) {
            m_dragging = false;
            settle(false);
        }
        return;
    default:
        return;
    }
}

bool PageViewController::canStartDrag() const
{
    // A new drag waits until the page has settled.
    return m_current && m_pages && m_pan && m_pan->isEnabled() && m_pages->isScrollEnabled()
        && m_source == Source::None;
}

void PageViewController::dragBegan(double dx, double velocityX)
{
    m_dragging = true;
    m_uncovered = false;
    m_lastMoveVelocityX = velocityX;
    m_lastMoveTime = Clock::current().now();
    m_source = Source::Drag;
    dragMoved(dx);
}

void PageViewController::dragChanged(double dx, double velocityX)
{
    if (!m_dragging)
        return;
    m_lastMoveVelocityX = velocityX;
    m_lastMoveTime = Clock::current().now();
    dragMoved(dx);
}

void PageViewController::dragEnded(double dx, double velocityX)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    if (velocityX == 0.0 && Clock::current().now() - m_lastMoveTime <= kFlickWindow)
        velocityX = m_lastMoveVelocityX;
    dragReleased(dx, velocityX);
}

bool PageViewController::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    const bool mouse =
        type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
    if (mouse && m_pages && watched->isWidgetType() && filterPageMouse(static_cast<QWidget *>(watched), event))
        return true;
    return ViewController::eventFilter(watched, event);
}

bool PageViewController::filterPageMouse(QWidget *receiver, QEvent *event)
{
    // The points a drag must travel before it counts as one, as a scroll
    // view's own drags.
    constexpr double kSlop = 6.0;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF position = mouse->globalPosition();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton)
            return false;
        // The press is seen once per widget it is offered to, from the one
        // under the mouse outwards: reaching the scroll view means no page
        // widget took it, and the recogniser has it.
        m_pageDragClaimed = false;
        m_pagePressTracked = receiver != m_pages && m_pages->isAncestorOf(receiver) && canStartDrag()
            && !insideSidewaysScroller(receiver, m_pages);
        m_pagePressPosition = position;
        // The last widget offered the press is the one that took it.
        m_pagePressReceiver = receiver;
        return false;
    case QEvent::MouseMove: {
        if (!m_pagePressTracked || !(mouse->buttons() & Qt::LeftButton))
            return false;
        const QPointF delta = position - m_pagePressPosition;
        const double now = Clock::current().now();
        if (m_pageDragClaimed) {
            const double elapsed = now - m_lastMoveTime;
            if (elapsed > 0)
                m_pageDragVelocityX = (delta.x() - m_pageDragLastDx) / elapsed;
            m_pageDragLastDx = delta.x();
            dragChanged(delta.x(), m_pageDragVelocityX);
            return true;
        }
        if (delta.manhattanLength() < kSlop)
            return false;
        // Up or down first: the page's widget keeps the gesture.
        if (std::abs(delta.x()) <= std::abs(delta.y()) || !canStartDrag()) {
            m_pagePressTracked = false;
            return false;
        }
        m_pageDragClaimed = true;
        // A button pressed where the drag began lets go without clicking.
        if (auto *button = qobject_cast<QAbstractButton *>(m_pagePressReceiver.data()))
            button->setDown(false);
        m_pageDragLastDx = delta.x();
        m_pageDragVelocityX = 0.0;
        dragBegan(delta.x(), 0.0);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_pagePressTracked || mouse->button() != Qt::LeftButton)
            return false;
        m_pagePressTracked = false;
        if (!m_pageDragClaimed)
            return false;
        m_pageDragClaimed = false;
        // The widget that took the press never hears its end, as a drag
        // taken from under a button does not click it.
        dragEnded((position - m_pagePressPosition).x(), 0.0);
        return true;
    }
    default:
        return false;
    }
}

void PageViewController::dragMoved(double dx)
{
    // Dragging left uncovers the page after, dragging right the page before.
    const int side = dx < 0 ? 1 : (dx > 0 ? -1 : 0);
    if (side != 0 && side != m_incomingSide) {
        unpeek();
        std::shared_ptr<ViewController> neighbour;
        if (m_dataSource) {
            neighbour = side > 0 ? m_dataSource->viewControllerAfter(*this, *m_current)
                                 : m_dataSource->viewControllerBefore(*this, *m_current);
        }
        if (neighbour && neighbour != m_current) {
            peek(neighbour, side);
            m_uncovered = true;
        }
    }
    // The content stops at the page when there is nothing beyond it.
    const double w = m_pages->width();
    const double low = m_incomingSide < 0 ? 0.0 : w;
    const double high = m_incomingSide > 0 ? 2.0 * w : w;
    m_pages->setContentOffset(QPointF(std::clamp(w - dx, low, high), 0));
}

void PageViewController::dragReleased(double dx, double velocityX)
{
    const double w = m_pages->width();
    // Speed towards the uncovered page is positive.
    const double towardsIncoming = -velocityX * m_incomingSide;
    const bool turn = m_incoming && (std::abs(dx) > w / 2.0 || towardsIncoming > kFlickVelocity);
    settle(turn);
}

void PageViewController::peek(const std::shared_ptr<ViewController> &controller, int side)
{
    m_incoming = controller;
    m_incomingSide = side;
    QWidget *page = controller->view();
    const int w = m_pages->width();
    page->setParent(m_pages->contentView());
    page->setGeometry((1 + side) * w, 0, w, m_pages->height());
    page->show();
}

void PageViewController::unpeek()
{
    if (m_incoming && m_pages && m_incoming->parentViewController() != this) {
        QWidget *page = m_incoming->viewIfLoaded();
        if (page && page->parentWidget() == m_pages->contentView()) {
            page->hide();
            page->setParent(nullptr);
        }
    }
    m_incoming.reset();
    m_incomingSide = 0;
}

void PageViewController::settle(bool turn)
{
    m_settling = true;
    m_turning = turn && m_incoming;
    const double target = m_pages->width() * (1 + (m_turning ? m_incomingSide : 0));
    if (m_pages->contentOffset().x() == target) {
        scrollingEnded();
        return;
    }
    m_pages->setContentOffset(QPointF(target, 0), true);
}

void PageViewController::scrollingEnded()
{
    if (!m_settling)
        return;
    m_settling = false;
    finishTransition(m_turning);
}

void PageViewController::finishTransition(bool turn)
{
    const Source source = m_source;
    const std::shared_ptr<ViewController> previous = m_current;
    if (turn && m_incoming) {
        const std::shared_ptr<ViewController> arriving = m_incoming;
        m_incoming.reset();
        m_incomingSide = 0;
        showAsCurrent(arriving);
    } else {
        unpeek();
    }
    restOffset();
    m_source = Source::None;
    m_turning = false;

    // Reported last, with the state settled: either may start a new transition.
    if (source == Source::Drag && m_uncovered && m_delegate) {
        QList<std::shared_ptr<ViewController>> previousControllers;
        if (previous)
            previousControllers << previous;
        m_delegate->didFinishAnimating(*this, true, previousControllers, turn);
    } else if (source == Source::Request) {
        if (Completion completion = std::exchange(m_completion, {}))
            completion(true);
    }
}

void PageViewController::showAsCurrent(const std::shared_ptr<ViewController> &controller)
{
    const std::shared_ptr<ViewController> leaving = m_current;
    if (leaving == controller)
        return;
    m_current = controller;
    if (leaving && leaving->parentViewController() == this)
        leaving->removeFromParentViewController();
    const int w = m_pages->width();
    embedChildViewController(controller, QRect(w, 0, w, m_pages->height()), m_pages->contentView());
}

} // namespace platform::ui

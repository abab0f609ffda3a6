#include "platform/tables/ScrollView.h"

#include "platform/dispatch/Clock.h"
#include "platform/tables/ScrollViewDelegate.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

constexpr double kDragSlop = 6;            // points before a press becomes a drag
constexpr double kRubberBand = 0.5;        // share of the finger's travel past an end
constexpr double kAnimationDuration = 0.3; // seconds
constexpr double kFrameInterval = 1.0 / 60;
constexpr double kWheelStep = 40;          // points per wheel notch

double easeOut(double t)
{
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

// Follows the finger inside [low, high]; past an end, with bouncing, the
// content moves at a fraction of the finger's speed.
double dragAxis(double raw, double low, double high, bool bounces)
{
    if (raw < low)
        return bounces ? low - (low - raw) * kRubberBand : low;
    if (raw > high)
        return bounces ? high + (raw - high) * kRubberBand : high;
    return raw;
}

} // namespace

ScrollView::ScrollView(QWidget *parent)
    : QWidget(parent)
    , m_contentView(new QWidget(this))
{
    m_contentView->setObjectName(QStringLiteral("contentView"));
    updateContentGeometry();
}

ScrollView::~ScrollView()
{
    stopAnimation();
}

void ScrollView::setContentSize(QSizeF size)
{
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    updateContentGeometry();
}

void ScrollView::setContentInset(const EdgeInsets &inset)
{
    m_contentInset = inset;
}

QPointF ScrollView::minimumContentOffset() const
{
    return {-m_contentInset.left, -m_contentInset.top};
}

QPointF ScrollView::maximumContentOffset() const
{
    const QPointF low = minimumContentOffset();
    return {std::max(low.x(), m_contentSize.width() + m_contentInset.right - width()),
            std::max(low.y(), m_contentSize.height() + m_contentInset.bottom - height())};
}

QRectF ScrollView::visibleContentRect() const
{
    return QRectF(m_contentOffset, QSizeF(width(), height()));
}

QPointF ScrollView::clampedOffset(QPointF offset) const
{
    const QPointF low = minimumContentOffset();
    const QPointF high = maximumContentOffset();
    return {std::clamp(offset.x(), low.x(), high.x()), std::clamp(offset.y(), low.y(), high.y())};
}

void ScrollView::setContentOffset(QPointF offset, bool animated)
{
    stopAnimation();
    if (animated && offset != m_contentOffset) {
        animateTo(offset, AnimationEnd::ScrollingAnimation);
        return;
    }
    applyOffset(offset);
}

void ScrollView::applyOffset(QPointF offset)
{
    if (offset == m_contentOffset)
        return;
    m_contentOffset = offset;
    updateContentGeometry();
    contentOffsetChanged();
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
}

void ScrollView::updateContentGeometry()
{
    // The content widget starts at the content's origin and reaches at least
    // to the far edge of the view, so views placed past the content size
    // still show while they are in sight.
    const int x = static_cast<int>(std::lround(-m_contentOffset.x()));
    const int y = static_cast<int>(std::lround(-m_contentOffset.y()));
    const double w = std::max(m_contentSize.width(), m_contentOffset.x() + width());
    const double h = std::max(m_contentSize.height(), m_contentOffset.y() + height());
    m_contentView->setGeometry(x, y, std::max(0, static_cast<int>(std::ceil(w))),
                               std::max(0, static_cast<int>(std::ceil(h))));
    if (m_topOverscrollView) {
        const int viewHeight = m_topOverscrollView->height();
        m_topOverscrollView->setGeometry(0, y - viewHeight, width(), viewHeight);
    }
}

void ScrollView::setTopOverscrollView(QWidget *view)
{
    if (view == m_topOverscrollView)
        return;
    delete m_topOverscrollView.data();
    m_topOverscrollView = view;
    if (view) {
        view->setParent(this);
        view->lower();
        view->show();
    }
    updateContentGeometry();
}

bool ScrollView::canDragHorizontally() const
{
    return m_alwaysBounceHorizontal
        || m_contentSize.width() + m_contentInset.left + m_contentInset.right > width();
}

bool ScrollView::canDragVertically() const
{
    return m_alwaysBounceVertical
        || m_contentSize.height() + m_contentInset.top + m_contentInset.bottom > height();
}

QPointF ScrollView::restingOffset(QPointF offset, QPointF velocity) const
{
    QPointF target = clampedOffset(offset);
    if (m_pagingEnabled) {
        // Nearest page; a page is the view's size.
        if (width() > 0)
            target.setX(std::round(target.x() / width()) * width());
        if (height() > 0)
            target.setY(std::round(target.y() / height()) * height());
        target = clampedOffset(target);
    }
    return target;
}

void ScrollView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Touching moving content stops it where it is.
    if (m_animationTimer) {
        stopAnimation();
        m_decelerating = false;
    }
    m_phase = Phase::Pressed;
    m_pressPosition = event->position();
    m_lastPosition = event->position();
    m_lastMoveTime = platform::Clock::current().now();
    m_velocity = {};
    m_dragStartOffset = m_contentOffset;
    event->accept();
}

void ScrollView::trackVelocity(QPointF position)
{
    const double now = platform::Clock::current().now();
    const double elapsed = now - m_lastMoveTime;
    if (elapsed > 0) {
        m_velocity = (position - m_lastPosition) / elapsed;
        m_lastMoveTime = now;
        m_lastPosition = position;
    }
}

void ScrollView::mouseMoveEvent(QMouseEvent *event)
{
    const QPointF delta = event->position() - m_pressPosition;
    switch (m_phase) {
    case Phase::Idle:
        QWidget::mouseMoveEvent(event);
        return;
    case Phase::Pressed:
        if (delta.manhattanLength() < kDragSlop)
            return;
        if (claimDrag(m_pressPosition + m_contentOffset, delta)) {
            m_phase = Phase::Claimed;
            claimedDragMoved(delta);
            return;
        }
        if (!m_scrollEnabled)
            return;
        m_phase = Phase::Dragging;
        if (m_delegate)
            m_delegate->scrollViewWillBeginDragging(this);
        draggingBegan();
        [[fallthrough]];
    case Phase::Dragging: {
        trackVelocity(event->position());
        const QPointF raw = m_dragStartOffset - delta;
        const QPointF low = minimumContentOffset();
        const QPointF high = maximumContentOffset();
        QPointF next = m_contentOffset;
        if (canDragHorizontally())
            next.setX(dragAxis(raw.x(), low.x(), high.x(), m_bounces));
        if (canDragVertically())
            next.setY(dragAxis(raw.y(), low.y(), high.y(), m_bounces));
        applyOffset(next);
        return;
    }
    case Phase::Claimed:
        claimedDragMoved(delta);
        return;
    }
}

void ScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    const Phase phase = m_phase;
    m_phase = Phase::Idle;
    const QPointF delta = event->position() - m_pressPosition;
    switch (phase) {
    case Phase::Idle:
        QWidget::mouseReleaseEvent(event);
        return;
    case Phase::Pressed:
        tapped(event->position() + m_contentOffset);
        return;
    case Phase::Claimed:
        claimedDragEnded(delta);
        return;
    case Phase::Dragging: {
        QPointF target = restingOffset(m_contentOffset, m_velocity);
        if (m_delegate)
            m_delegate->scrollViewWillEndDragging(this, m_velocity, &target);
        const bool decelerate = target != m_contentOffset;
        m_decelerating = decelerate;
        if (m_delegate)
            m_delegate->scrollViewDidEndDragging(this, decelerate);
        if (decelerate)
            animateTo(target, AnimationEnd::Deceleration);
        return;
    }
    }
}

void ScrollView::wheelEvent(QWheelEvent *event)
{
    if (!m_scrollEnabled) {
        event->ignore();
        return;
    }
    QPointF step = event->pixelDelta();
    if (step.isNull())
        step = QPointF(event->angleDelta()) / 120.0 * kWheelStep;
    if (step.isNull())
        return;
    stopAnimation();
    m_decelerating = false;
    if (m_pagingEnabled) {
        // One page per turn, in the turn's direction.
        QPointF target = m_contentOffset;
        if (step.x() != 0 && canDragHorizontally())
            target.setX(target.x() + (step.x() < 0 ? width() : -width()));
        else if (step.y() != 0 && canDragVertically())
            target.setY(target.y() + (step.y() < 0 ? height() : -height()));
        target = restingOffset(target, {});
        if (target != m_contentOffset)
            setContentOffset(target, true);
        event->accept();
        return;
    }
    applyOffset(clampedOffset(m_contentOffset - step));
    event->accept();
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateContentGeometry();
    contentOffsetChanged();
}

void ScrollView::animateTo(QPointF target, AnimationEnd end)
{
    stopAnimation();
    m_animationFrom = m_contentOffset;
    m_animationTo = target;
    m_animationEnd = end;
    m_animationStart = platform::Clock::current().now();
    m_animationTimer = platform::Clock::current().scheduleTimer(kFrameInterval, true,
                                                                [this] { animationStep(); });
}

void ScrollView::stopAnimation()
{
    if (m_animationTimer) {
        m_animationTimer->invalidate();
        m_animationTimer.reset();
    }
}

void ScrollView::animationStep()
{
    const double elapsed = platform::Clock::current().now() - m_animationStart;
    const double t = std::clamp(elapsed / kAnimationDuration, 0.0, 1.0);
    const bool done = t >= 1.0;
    if (done)
        stopAnimation();
    applyOffset(m_animationFrom + (m_animationTo - m_animationFrom) * easeOut(t));
    if (!done)
        return;
    if (m_animationEnd == AnimationEnd::Deceleration) {
        m_decelerating = false;
        if (m_delegate)
            m_delegate->scrollViewDidEndDecelerating(this);
    } else if (m_delegate) {
        m_delegate->scrollViewDidEndScrollingAnimation(this);
    }
}

} // namespace platform::ui

#include "platform/tables/ScrollView.h"

#include "platform/dispatch/Clock.h"
#include "platform/tables/RefreshControl.h"
#include "platform/tables/ScrollViewDelegate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

constexpr double kDragSlop = 6;            // points before a press becomes a drag
constexpr double kPageFlickSpeed = 200;     // points per second that turn a page on release
constexpr double kRubberBand = 0.5;        // share of the finger's travel past an end
constexpr double kAnimationDuration = 0.3; // seconds
constexpr double kFrameInterval = 1.0 / 60;
constexpr double kWheelStep = 40;          // points per wheel notch
// A finger held still this long before lifting throws nothing.
constexpr double kRestBeforeRelease = 0.1;
// Wheel turns past the top add up to one pull while they follow each other
// within this many seconds.
constexpr double kWheelPullGap = 0.5;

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
    // The owner gives a scroll view its frame; its content never sizes it.
    // Without this Qt sizes a child shown before it got a frame to its
    // children, here the whole content, and every row of a table would be
    // in sight (and made) at once.
    setAttribute(Qt::WA_Resized);
    updateContentGeometry();
    // Views added to the content of a carousel may take no focus there.
    m_contentView->installEventFilter(this);
    watchFocus();
}

ScrollView::~ScrollView()
{
    stopAnimation();
    if (m_canCancelContentTouches)
        qApp->removeEventFilter(this);
}

void ScrollView::setContentSize(QSizeF size)
{
    if (size == m_contentSize)
        return;
    const bool shrank = size.width() < m_contentSize.width() || size.height() < m_contentSize.height();
    m_contentSize = size;
    updateContentGeometry();
    // Content that lost its end (rows gone from the bottom of a list) would
    // leave the view showing past it: the offset comes back to the new end.
    // A finger holding the content settles it on release; an offset above
    // the content's top (a refresh control pulled into sight) stays.
    if (!shrank || m_phase == Phase::Dragging)
        return;
    const QPointF high = maximumContentOffset();
    const auto within = [&high](QPointF offset) {
        return QPointF(std::min(offset.x(), high.x()), std::min(offset.y(), high.y()));
    };
    if (m_animationTimer) {
        if (m_animationEnd != AnimationEnd::ScrollingAnimation)
            m_animationTo = within(m_animationTo);
        return;
    }
    applyOffset(within(m_contentOffset));
}

void ScrollView::setContentInset(const EdgeInsets &inset)
{
    m_contentInset = inset;
}

EdgeInsets ScrollView::adjustedContentInset() const
{
    EdgeInsets inset = m_contentInset;
    inset.top += m_refreshInset;
    inset.bottom += m_additionalBottomInset;
    return inset;
}

void ScrollView::setAdditionalBottomInset(double inset)
{
    inset = std::max(0.0, inset);
    if (inset == m_additionalBottomInset)
        return;
    m_additionalBottomInset = inset;
    insetsChanged(false);
}

void ScrollView::insetsChanged(bool animated)
{
    // Content left outside the new bounds goes back, unless a finger holds it
    // (the release settles it then) or it is already on its way somewhere.
    if (m_phase == Phase::Dragging)
        return;
    if (m_animationTimer) {
        // A settle after a drag aims within the new bounds; a move asked for
        // by code keeps its target.
        if (m_animationEnd != AnimationEnd::ScrollingAnimation)
            m_animationTo = clampedOffset(m_animationTo);
        return;
    }
    const QPointF target = clampedOffset(m_contentOffset);
    if (target == m_contentOffset)
        return;
    if (animated)
        animateTo(target, AnimationEnd::Settle);
    else
        applyOffset(target);
}

QPointF ScrollView::minimumContentOffset() const
{
    const EdgeInsets inset = adjustedContentInset();
    return {-inset.left, -inset.top};
}

QPointF ScrollView::maximumContentOffset() const
{
    const EdgeInsets inset = adjustedContentInset();
    const QPointF low = minimumContentOffset();
    return {std::max(low.x(), m_contentSize.width() + inset.right - width()),
            std::max(low.y(), m_contentSize.height() + inset.bottom - height())};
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
    if (m_refreshControl)
        m_refreshControl->setPullDistance(refreshPullDistance());
    contentOffsetChanged();
    if (m_delegate)
        m_delegate->scrollViewDidScroll(this);
    updatePageFocus();
}

void ScrollView::schedulePageFocus()
{
    if (m_pageFocusScheduled || !isCarousel())
        return;
    m_pageFocusScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pageFocusScheduled = false;
            updatePageFocus();
        },
        Qt::QueuedConnection);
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
    for (QWidget *above : {static_cast<QWidget *>(m_topOverscrollView), static_cast<QWidget *>(m_refreshControl)}) {
        if (above)
            above->setGeometry(0, y - above->height(), width(), above->height());
    }
}

void ScrollView::setRefreshControl(RefreshControl *control)
{
    if (control == m_refreshControl)
        return;
    if (RefreshControl *old = m_refreshControl) {
        disconnect(old, &RefreshControl::refreshingChanged, this, nullptr);
        old->hide();
        old->setPullDistance(0);
        m_refreshControl = nullptr;
        if (m_refreshInset > 0)
            refreshingChanged(false);
    }
    m_refreshControl = control;
    m_wheelPull = 0;
    if (control) {
        control->setParent(this);
        control->lower();
        control->show();
        connect(control, &RefreshControl::refreshingChanged, this,
                [this](bool refreshing) { refreshingChanged(refreshing); });
        if (control->isRefreshing())
            refreshingChanged(true);
    }
    updateContentGeometry();
}

RefreshControl *ScrollView::refreshControl() const
{
    return m_refreshControl;
}

void ScrollView::refreshingChanged(bool refreshing)
{
    // While refreshing, the control's height joins the top inset so the
    // content rests below it. Starting does not move the content; ending lets
    // it slide back to the top.
    m_refreshInset = refreshing && m_refreshControl ? m_refreshControl->height() : 0;
    if (!refreshing)
        insetsChanged(true);
}

bool ScrollView::canPullToRefresh() const
{
    return m_refreshControl && !m_refreshControl->isHidden() && !m_refreshControl->isRefreshing()
        && m_scrollEnabled;
}

double ScrollView::refreshPullDistance() const
{
    return std::max(0.0, minimumContentOffset().y() - m_contentOffset.y());
}

bool ScrollView::pullByWheel(double overscroll)
{
    const double now = platform::Clock::current().now();
    if (now - m_lastWheelPullTime > kWheelPullGap)
        m_wheelPull = 0;
    m_lastWheelPullTime = now;
    m_wheelPull += overscroll;
    if (m_wheelPull < m_refreshControl->triggerDistance())
        return false;
    m_wheelPull = 0;
    m_refreshControl->beginRefreshing();
    animateTo(QPointF(m_contentOffset.x(), minimumContentOffset().y()), AnimationEnd::Settle);
    emit m_refreshControl->valueChanged();
    return true;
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
    const EdgeInsets inset = adjustedContentInset();
    return m_alwaysBounceHorizontal || m_contentSize.width() + inset.left + inset.right > width();
}

bool ScrollView::canDragVertically() const
{
    const EdgeInsets inset = adjustedContentInset();
    return m_alwaysBounceVertical || m_contentSize.height() + inset.top + inset.bottom > height();
}

QPointF ScrollView::restingOffset(QPointF offset, QPointF velocity) const
{
    QPointF target = clampedOffset(offset);
    if (m_pagingEnabled) {
        // Nearest page; a fast release of an explicitly paged view turns the
        // page the finger moved towards.
        const QSizeF page = effectivePageSize();
        const bool flicks = !m_pageSize.isEmpty();
        auto snap = [flicks](double value, double pageLength, double speed) {
            if (flicks && std::abs(speed) >= kPageFlickSpeed)
                return (speed < 0 ? std::ceil(value / pageLength) : std::floor(value / pageLength)) * pageLength;
            return std::round(value / pageLength) * pageLength;
        };
        if (page.width() > 0)
            target.setX(snap(target.x(), page.width(), velocity.x()));
        if (page.height() > 0)
            target.setY(snap(target.y(), page.height(), velocity.y()));
        target = clampedOffset(target);
    }
    return target;
}

QSizeF ScrollView::effectivePageSize() const
{
    return m_pageSize.isEmpty() ? QSizeF(size()) : m_pageSize;
}

void ScrollView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressAt(event->position());
    m_pressInContent = false; // no view inside took it, or it came on from one
    event->accept();
}

void ScrollView::pressAt(QPointF position)
{
    // Touching moving content stops it where it is.
    if (m_animationTimer) {
        stopAnimation();
        m_decelerating = false;
    }
    m_phase = Phase::Pressed;
    watchWindow(true);
    m_pressPosition = position;
    m_lastPosition = position;
    m_lastMoveTime = platform::Clock::current().now();
    m_velocity = {};
    m_dragStartOffset = m_contentOffset;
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
    if (m_phase == Phase::Idle) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    moveTo(event->position());
}

void ScrollView::moveTo(QPointF position)
{
    const QPointF delta = position - m_pressPosition;
    switch (m_phase) {
    case Phase::Idle:
        return;
    case Phase::Pressed:
        if (delta.manhattanLength() < kDragSlop)
            return;
        if (m_dragStartFilter && !m_dragStartFilter(m_pressPosition + m_contentOffset)) {
            m_phase = Phase::Refused;
            return;
        }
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
        trackVelocity(position);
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
    case Phase::Refused:
        return;
    }
}

void ScrollView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_phase == Phase::Idle) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    releaseAt(event->position());
}

void ScrollView::watchWindow(bool watch)
{
    // While a finger is down, a modal window opening over this one takes
    // the release away (Qt drops input to a blocked window).
    QWidget *top = window();
    if (top == this)
        return;
    if (watch)
        top->installEventFilter(this);
    else
        top->removeEventFilter(this);
}

void ScrollView::cancelGesture()
{
    const Phase phase = m_phase;
    m_phase = Phase::Idle;
    m_pressInContent = false;
    watchWindow(false);
    if (phase == Phase::Claimed) {
        claimedDragEnded(m_lastPosition - m_pressPosition);
        return;
    }
    if (phase != Phase::Dragging)
        return;
    m_velocity = {};
    const QPointF target = restingOffset(m_contentOffset, m_velocity);
    const bool decelerate = target != m_contentOffset;
    m_decelerating = decelerate;
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(this, decelerate);
    if (decelerate)
        animateTo(target, AnimationEnd::Deceleration);
}

void ScrollView::releaseAt(QPointF position)
{
    const Phase phase = m_phase;
    m_phase = Phase::Idle;
    watchWindow(false);
    const QPointF delta = position - m_pressPosition;
    switch (phase) {
    case Phase::Idle:
    case Phase::Refused:
        return;
    case Phase::Pressed:
        tapped(position + m_contentOffset);
        return;
    case Phase::Claimed:
        claimedDragEnded(delta);
        return;
    case Phase::Dragging: {
        // A pull past the trigger point starts refreshing on release, so the
        // content comes to rest below the control.
        const bool pulledToRefresh = canPullToRefresh()
            && refreshPullDistance() >= m_refreshControl->triggerDistance();
        if (pulledToRefresh)
            m_refreshControl->beginRefreshing();
        if (platform::Clock::current().now() - m_lastMoveTime >= kRestBeforeRelease)
            m_velocity = {};
        QPointF target = restingOffset(m_contentOffset, m_velocity);
        if (m_delegate)
            m_delegate->scrollViewWillEndDragging(this, m_velocity, &target);
        const bool decelerate = target != m_contentOffset;
        m_decelerating = decelerate;
        if (m_delegate)
            m_delegate->scrollViewDidEndDragging(this, decelerate);
        if (decelerate)
            animateTo(target, AnimationEnd::Deceleration);
        if (pulledToRefresh && m_refreshControl)
            emit m_refreshControl->valueChanged();
        return;
    }
    }
}

void ScrollView::decelerateTo(QPointF target)
{
    stopAnimation();
    m_decelerating = target != m_contentOffset;
    if (m_decelerating)
        animateTo(target, AnimationEnd::Deceleration);
}

void ScrollView::setCanCancelContentTouches(bool value)
{
    if (value == m_canCancelContentTouches)
        return;
    m_canCancelContentTouches = value;
    if (value)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool ScrollView::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == m_contentView) {
        if (type == QEvent::ChildAdded)
            schedulePageFocus();
        return false;
    }
    if (type == QEvent::WindowBlocked && watched == window() && m_phase != Phase::Idle) {
        cancelGesture();
        return false;
    }
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QWidget::eventFilter(watched, event);
    // Only presses that a view inside the content took for itself; the rest
    // reach this view's own handlers.
    auto *receiver = qobject_cast<QWidget *>(watched);
    if (!receiver || receiver == this || !m_contentView->isAncestorOf(receiver))
        return QWidget::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPointF position = mapFromGlobal(mouse->globalPosition());
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton && isVisible()) {
            pressAt(position);
            m_pressInContent = true;
        }
        return false; // the view gets its press
    case QEvent::MouseMove: {
        if (!m_pressInContent)
            return false;
        const bool wasDragging = m_phase == Phase::Dragging;
        moveTo(position);
        if (m_phase != Phase::Dragging)
            return false;
        if (!wasDragging) {
            // The drag scrolls instead: a pressed button lets go without
            // firing.
            if (auto *button = qobject_cast<QAbstractButton *>(receiver))
                button->setDown(false);
        }
        return true;
    }
    default: // release
        if (!m_pressInContent || mouse->button() != Qt::LeftButton)
            return false;
        m_pressInContent = false;
        if (m_phase == Phase::Dragging) {
            releaseAt(position);
            return true;
        }
        // A tap (or a drag the content claimed) belongs to the view.
        m_phase = Phase::Idle;
        return false;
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
        const QSizeF page = effectivePageSize();
        if (step.x() != 0 && canDragHorizontally())
            target.setX(target.x() + (step.x() < 0 ? page.width() : -page.width()));
        else if (step.y() != 0 && canDragVertically())
            target.setY(target.y() + (step.y() < 0 ? page.height() : -page.height()));
        target = restingOffset(target, {});
        if (target != m_contentOffset)
            setContentOffset(target, true);
        event->accept();
        return;
    }
    const QPointF next = m_contentOffset - step;
    // Turning the wheel up past the top pulls the refresh control.
    const double overscroll = minimumContentOffset().y() - next.y();
    if (step.y() > 0 && overscroll > 0 && canPullToRefresh() && canDragVertically()
        && pullByWheel(overscroll)) {
        event->accept();
        return;
    }
    applyOffset(clampedOffset(next));
    event->accept();
}

void ScrollView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateContentGeometry();
    contentOffsetChanged();
    updatePageFocus();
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
    const bool fast = m_animationEnd == AnimationEnd::Deceleration && m_decelerationRate == DecelerationRate::Fast;
    const double duration = fast ? kAnimationDuration / 2 : kAnimationDuration;
    const double t = std::clamp(elapsed / duration, 0.0, 1.0);
    const bool done = t >= 1.0;
    if (done)
        stopAnimation();
    applyOffset(m_animationFrom + (m_animationTo - m_animationFrom) * easeOut(t));
    if (!done)
        return;
    switch (m_animationEnd) {
    case AnimationEnd::Deceleration:
        m_decelerating = false;
        if (m_delegate)
            m_delegate->scrollViewDidEndDecelerating(this);
        break;
    case AnimationEnd::ScrollingAnimation:
        if (m_delegate)
            m_delegate->scrollViewDidEndScrollingAnimation(this);
        break;
    case AnimationEnd::Settle:
        break;
    }
}

} // namespace platform::ui

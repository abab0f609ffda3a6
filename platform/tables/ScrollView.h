#pragma once

#include "platform/views/EdgeInsets.h"

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>
#include <memory>

namespace platform {
class Timer;
}

namespace platform::ui {

class RefreshControl;
class ScrollViewDelegate;

// A view that shows a larger content area through its bounds. Views placed
// in contentView() use content coordinates and move with the content offset;
// the offset is the content point shown at the view's top-left corner. The
// mouse drags the content (rubber-banding past its ends when bouncing, then
// settling back), the wheel scrolls it, and every change of offset is
// reported to the delegate. A modal window (an alert) opening while the
// mouse is down takes its release away: the drag then ends where it is and
// the content settles, as if let go without pulling to refresh. Animations
// run on platform::Clock::current() timers, so a manual clock steps them in
// tests. A control inside the content that takes the keyboard focus scrolls
// into view; a carousel keeps the focus in its current page (see
// isCarousel()). Main thread only.
class ScrollView : public QWidget
{
    Q_OBJECT
    // Read and put back by tests that walk a window (the access check).
    Q_PROPERTY(QPointF contentOffset READ contentOffset WRITE setContentOffset)

public:
    explicit ScrollView(QWidget *parent = nullptr);
    ~ScrollView() override;

    // Not owned; clear it before the delegate dies.
    void setDelegate(ScrollViewDelegate *delegate) { m_delegate = delegate; }
    ScrollViewDelegate *delegate() const { return m_delegate; }

    // Parent of the scrolled views. The area left of and above the content's
    // origin is not part of it: see setTopOverscrollView().
    QWidget *contentView() const { return m_contentView; }

    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(QSizeF size);

    QPointF contentOffset() const { return m_contentOffset; }
    // Any offset is accepted (a negative one reveals the area above the
    // content). Animated moves end with scrollViewDidEndScrollingAnimation.
    void setContentOffset(QPointF offset, bool animated = false);

    EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets &inset);
    // contentInset plus what the scroll view adds itself: the refresh
    // control's height while it refreshes and any extra bottom inset of a
    // subclass. Offsets come to rest within it.
    EdgeInsets adjustedContentInset() const;

    // The offsets a drag or the wheel comes to rest within.
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;
    // The part of the content shown, in content coordinates.
    QRectF visibleContentRect() const;

    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    // Lets a drag move (and bounce) the content along an axis even when the
    // content fits the view.
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool value) { m_alwaysBounceVertical = value; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool value) { m_alwaysBounceHorizontal = value; }
    // A drag or wheel turn comes to rest on a multiple of the view's size.
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled)
    {
        m_pagingEnabled = enabled;
        schedulePageFocus();
    }
    // The page of a paging view; empty (the default) pages by the view's
    // size. A page narrower than the view lets the neighbouring pages show
    // beside the current one (widgets are clipped at their parent, so the
    // view spans them). With an explicit page size a drag released with
    // speed turns one page in the finger's direction; a slow one rests on
    // the nearest page.
    QSizeF pageSize() const { return m_pageSize; }
    void setPageSize(QSizeF size) { m_pageSize = size; }
    // Decides, from the press point in content coordinates, whether a drag
    // may start there; a refused drag moves nothing until the finger lifts.
    // Empty (the default) lets every drag start.
    using DragStartFilter = std::function<bool(QPointF contentPoint)>;
    void setDragStartFilter(DragStartFilter filter) { m_dragStartFilter = std::move(filter); }
    // Kept for the screens that set them; the desktop draws no indicators.
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool value) { m_showsVerticalIndicator = value; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool value) { m_showsHorizontalIndicator = value; }

    // How quickly released content comes to rest: Fast settles in half the
    // time of Normal.
    enum class DecelerationRate { Normal, Fast };
    DecelerationRate decelerationRate() const { return m_decelerationRate; }
    void setDecelerationRate(DecelerationRate rate) { m_decelerationRate = rate; }

    // When on, a drag that starts on a view inside the content (a button, a
    // video's skip layer) scrolls, and the view's press is cancelled: a
    // pressed button lets go without firing; a press and release without a
    // drag stays the view's. Off by default: the lists leave their rows'
    // presses alone.
    bool canCancelContentTouches() const { return m_canCancelContentTouches; }
    void setCanCancelContentTouches(bool value);

    bool isDragging() const { return m_phase == Phase::Dragging; }
    // True while the content settles after a drag (bounce back, page snap).
    bool isDecelerating() const { return m_decelerating; }
    // Finger speed of the current or last drag in points per second, positive
    // to the right and downwards (zero until the clock has moved between two
    // mouse moves). A finger that rests before lifting releases with none.
    QPointF panVelocity() const { return m_velocity; }

    // A view kept right above the content's origin, across the view's width,
    // revealed when the content is pulled down past its top (a refresh
    // control). The scroll view owns it; nullptr removes and deletes it.
    void setTopOverscrollView(QWidget *view);
    QWidget *topOverscrollView() const { return m_topOverscrollView; }

    // The pull-to-refresh control, placed right above the content's origin
    // like the top overscroll view. The scroll view owns it from here on; a
    // control taken away (nullptr or another control) is hidden and kept as
    // a child, so it may be set again. Adding shows it.
    void setRefreshControl(RefreshControl *control);
    RefreshControl *refreshControl() const;

    // Moves the content the least that brings `contentRect` into sight (its
    // top-left part when it is larger than the view), without animation.
    void scrollRectToVisible(const QRectF &contentRect);

    // A carousel (a paging view; a collection view) shows one page at a
    // time: only the controls of its current page take the keyboard focus,
    // and Left and Right, pressed on the view or on a button of the page,
    // turn one page as a flick would. The focus goes along to the control
    // at the same place of the page coming into view.
    virtual bool isCarousel() const { return m_pagingEnabled; }
    // The content area of a carousel's current page: a page (pageSize(),
    // else the view's size) centred in the view.
    virtual QRectF currentPageRect() const;
    // Turns a carousel one page forward (1) or back (-1) as a flick would;
    // false when it is at that end already.
    bool turnPage(int direction);

protected:
    // Called after every change of offset or size, before the delegate hears
    // of it; subclasses lay out what became visible.
    virtual void contentOffsetChanged() {}
    // Offered every drag once it passes the slop, before scrolling starts:
    // answering true gives the whole gesture to the subclass (moves go to
    // claimedDragMoved, the release to claimedDragEnded) and nothing scrolls.
    virtual bool claimDrag(QPointF pressContentPoint, QPointF delta) { return false; }
    virtual void claimedDragMoved(QPointF delta) {}
    virtual void claimedDragEnded(QPointF delta) {}
    // A press and release without a drag, in content coordinates.
    virtual void tapped(QPointF contentPoint) {}
    // A scroll drag began (after scrollViewWillBeginDragging was sent).
    virtual void draggingBegan() {}
    // Where a released drag comes to rest: within the bounds, on a page when
    // paging.
    virtual QPointF restingOffset(QPointF offset, QPointF velocity) const;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Where turnPage() sends the content: the resting offset of a flick
    // from just past the current offset.
    virtual QPointF pageTurnTarget(int direction) const;
    // A control inside the content took the focus and has been scrolled
    // into view.
    virtual void contentControlFocused(QWidget *control) {}
    // Where Tab (`forward`) or Shift+Tab coming from outside (from `from`,
    // the control that had the focus when the key was pressed, when known)
    // should land instead of `control`, the content's control Qt's chain
    // reached; null keeps it.
    virtual QWidget *tabArrival(QWidget *control, bool forward, QWidget *from) const { return nullptr; }
    // Whether the focus moves now because Tab or Shift+Tab was pressed (not
    // because the focused control went away).
    static bool tabKeyInFlight();
    // Gives the controls of a carousel's other pages no focus and those of
    // the current page theirs back; a focused control that left the page
    // hands the focus to the control at its place in the page now shown,
    // which is not scrolled into view (a running turn goes on to its page).
    // Runs after every change of offset; subclasses that add controls to
    // the content without moving it call it themselves.
    void updatePageFocus();

    // Moves the content to `target` as a released drag would, ending with
    // scrollViewDidEndDecelerating; nothing when it is there already.
    void decelerateTo(QPointF target);

    // Extra space kept clear below the content (a keyboard); part of
    // adjustedContentInset(). The offset moves back within bounds when it
    // shrinks.
    void setAdditionalBottomInset(double inset);
    double additionalBottomInset() const { return m_additionalBottomInset; }

private:
    friend class ScrollViewFocusWatch;
    enum class Phase { Idle, Pressed, Dragging, Claimed, Refused };
    // What an animation's end reports: a move asked for by code, the settle
    // after a drag, or a settle the scroll view makes on its own (insets
    // changed), which reports nothing.
    enum class AnimationEnd { ScrollingAnimation, Deceleration, Settle };

    // The finger, in this view's coordinates.
    void pressAt(QPointF position);
    void moveTo(QPointF position);
    void releaseAt(QPointF position);
    // The finger's release will not come (a modal window took the input):
    // the gesture ends where it is, the content settles within its bounds,
    // and nothing is tapped or pulled to refresh.
    void cancelGesture();
    void watchWindow(bool watch);
    // Starts the application's watch for the focus (ScrollViewKeyboard.cpp).
    static void watchFocus();

    // updatePageFocus() on the next turn of the event loop.
    void schedulePageFocus();
    bool canDragHorizontally() const;
    bool canDragVertically() const;
    QPointF clampedOffset(QPointF offset) const;
    QSizeF effectivePageSize() const;
    void applyOffset(QPointF offset);
    void updateContentGeometry();
    void animateTo(QPointF target, AnimationEnd end);
    void stopAnimation();
    void animationStep();
    void trackVelocity(QPointF position);
    void insetsChanged(bool animated);
    void refreshingChanged(bool refreshing);
    bool canPullToRefresh() const;
    double refreshPullDistance() const;
    bool pullByWheel(double overscroll);

    ScrollViewDelegate *m_delegate = nullptr;
    QWidget *m_contentView = nullptr;
    QPointer<QWidget> m_topOverscrollView;
    QPointer<RefreshControl> m_refreshControl;
    double m_refreshInset = 0;          // top inset held while refreshing
    double m_additionalBottomInset = 0;
    double m_wheelPull = 0;             // wheel travel past the top, this turn
    double m_lastWheelPullTime = 0;
    QSizeF m_contentSize;
    QPointF m_contentOffset;
    EdgeInsets m_contentInset;
    bool m_scrollEnabled = true;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_pagingEnabled = false;
    QSizeF m_pageSize;
    DragStartFilter m_dragStartFilter;
    bool m_showsVerticalIndicator = true;
    bool m_showsHorizontalIndicator = true;
    DecelerationRate m_decelerationRate = DecelerationRate::Normal;
    bool m_canCancelContentTouches = false;
    bool m_pressInContent = false; // the press went to a view inside the content
    bool m_pageFocusScheduled = false;
    // updatePageFocus() is handing the focus to a control of the page in
    // view: the focus watch leaves the offset alone meanwhile.
    bool m_handingOnFocus = false;

    Phase m_phase = Phase::Idle;
    QPointF m_pressPosition;
    QPointF m_dragStartOffset;
    QPointF m_lastPosition;
    double m_lastMoveTime = 0;
    QPointF m_velocity;

    bool m_decelerating = false;
    std::shared_ptr<platform::Timer> m_animationTimer;
    QPointF m_animationFrom;
    QPointF m_animationTo;
    double m_animationStart = 0;
    AnimationEnd m_animationEnd = AnimationEnd::ScrollingAnimation;
};

} // namespace platform::ui

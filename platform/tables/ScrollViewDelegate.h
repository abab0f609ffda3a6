#pragma once

#include <QPointF>

namespace platform::ui {

class ScrollView;

// Scroll events of a ScrollView. Every operation is optional.
class ScrollViewDelegate
{
public:
    virtual ~ScrollViewDelegate() = default;

    // The content offset changed, by a drag, the wheel, an animation or code.
    virtual void scrollViewDidScroll(ScrollView *scrollView) {}
    virtual void scrollViewWillBeginDragging(ScrollView *scrollView) {}
    // `targetOffset` is where the content will come to rest; a delegate may
    // change it (paging views have already snapped it to a page).
    virtual void scrollViewWillEndDragging(ScrollView *scrollView, QPointF velocity,
                                           QPointF *targetOffset) {}
    // `decelerate` is true when the content keeps moving after the finger
    // lifted (bouncing back or settling on a page); scrollViewDidEndDecelerating
    // follows once it stops.
    virtual void scrollViewDidEndDragging(ScrollView *scrollView, bool decelerate) {}
    virtual void scrollViewDidEndDecelerating(ScrollView *scrollView) {}
    // An animated setContentOffset finished.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView *scrollView) {}
};

} // namespace platform::ui

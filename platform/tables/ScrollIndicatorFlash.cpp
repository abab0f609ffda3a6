/*
 * Draws a thin bar over a scroll view's right edge that mirrors its vertical offset. Both static
 * entry points find or create the one bar that is a direct child of the view, and place() derives
 * its geometry from the view's offset bounds. A flashed bar hides on a clock timer; a kept one has
 * no timer and is shown or hidden by the event filter as the overflow changes.
 */
#include "platform/tables/ScrollIndicatorFlash.h"

#include "platform/dispatch/Clock.h"
#include "platform/tables/ScrollView.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {
constexpr int kMinimumLength = 20;
const QColor kBarColor(0, 0, 0, 90); // a dark bar that reads on light lists
} // namespace

ScrollIndicatorFlash::ScrollIndicatorFlash(ScrollView *view)
    : QWidget(view)
    , m_view(view)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
    // The content view moves with every change of offset.
    view->installEventFilter(this);
    view->contentView()->installEventFilter(this);
}

ScrollIndicatorFlash::~ScrollIndicatorFlash()
{
    if (m_timer)
        m_timer->invalidate();
}

ScrollIndicatorFlash *ScrollIndicatorFlash::of(const ScrollView *view)
{
    // Direct children only, so the bar of a scroll view nested in the content is not mistaken for
    // this one's.
    return view ? view->findChild<ScrollIndicatorFlash *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ScrollIndicatorFlash::flash(ScrollView *view)
{
    if (!view || !view->showsVerticalScrollIndicator())
        return;
    ScrollIndicatorFlash *bar = of(view);
    if (!bar)
        bar = new ScrollIndicatorFlash(view);
    // A timer left from an earlier flash would hide the bar too early, or hide one that is now
    // kept.
    if (bar->m_timer)
        bar->m_timer->invalidate();
    if (!bar->place()) {
        bar->hide();
        return;
    }
    bar->raise();
    bar->show();
    if (bar->m_kept)
        return;
    QPointer<ScrollIndicatorFlash> self(bar);
    bar->m_timer = platform::Clock::current().scheduleTimer(kDuration, false, [self] {
        if (self)
            self->hide();
    });
}

void ScrollIndicatorFlash::keep(ScrollView *view, bool kept)
{
    if (!view)
        return;
    ScrollIndicatorFlash *bar = of(view);
    if (!kept) {
        if (bar) {
            bar->m_kept = false;
            bar->hide();
        }
        return;
    }
    if (!view->showsVerticalScrollIndicator())
        return;
    if (!bar)
        bar = new ScrollIndicatorFlash(view);
    // Set before flash(), which then returns without starting the hide timer. It stays set even if
    // the content fits now, so later growth brings the bar up.
    bar->m_kept = true;
    flash(view);
}

bool ScrollIndicatorFlash::place()
{
    if (!m_view)
        return false;
    const double shown = m_view->height();
    const double low = m_view->minimumContentOffset().y();
    const double high = m_view->maximumContentOffset().y();
    // Less than one point of overflow counts as none, which also keeps the division below away
    // from zero.
    if (shown <= 0 || high - low < 1)
        return false;
    const double track = shown - 2 * kEdgeInset;
    // A view 400 high over 1600 of content, without insets, gives a track of 396 and a length of
    // 99; at offset 1200 the top is 299.
    const double length = std::clamp(track * shown / (shown + high - low), double(kMinimumLength), track);
    // Clamped so that a bounce past either end leaves the bar resting there.
    const double share = std::clamp((m_view->contentOffset().y() - low) / (high - low), 0.0, 1.0);
    setGeometry(m_view->width() - kEdgeInset - kThickness, int(std::lround(kEdgeInset + (track - length) * share)),
                kThickness, int(std::lround(length)));
    return true;
}

bool ScrollIndicatorFlash::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::Move && event->type() != QEvent::Resize)
        return false;
    // A kept bar comes and goes with the overflow: a list grown to fit its
    // content no longer scrolls.
    if (m_kept)
        setVisible(place());
    else if (isVisible())
        place();
    return false;
}

void ScrollIndicatorFlash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBarColor);
    painter.drawRoundedRect(QRectF(rect()), width() / 2.0, width() / 2.0);
}

} // namespace platform::ui

/*
 * Draws a slider from child views and turns mouse, keyboard and accessibility input into a stop
 * index. Input moves the knob first, and the index is then worked out from a horizontal position,
 * so pixels and stops must share one geometry: the first and last centres sit half the control's
 * height in from the ends. setTitles() builds the views, and the methods that move the knob or lay
 * it out depend on them. A tap on the track finishes later through a timer, while a drag finishes
 * on release.
 */
#include "app/features/events/screens/StepSliderControl.h"

#include "app/features/events/screens/StepSliderAccessible.h"
#include "platform/views/KeyboardControl.h"
#include "platform/views/View.h"

#include <QKeyEvent>
#include <QPainter>

#include <QMouseEvent>

#include <algorithm>

#include <cmath>

using platform::ui::View;

namespace {
// The views' corner radius of 1.5 is half of this, which gives the track round ends and makes the
// stop marks dots.
constexpr int kTrackHeight = 3;
const QColor kTrackGrey = QColor::fromRgbF(0.8745f, 0.8745f, 0.8745f);
} // namespace

StepSliderControl::StepSliderControl(QWidget *parent) : Control(parent)
{
    // Done in the constructor so that the factory is in place before a screen reader can ask about
    // this control.
    StepSliderAccessible::install();
    // Reached by Tab (a click leaves the focus where it is).
    setFocusPolicy(Qt::TabFocus);
    platform::ui::KeyboardControl::trackKeyboardFocus(this, platform::ui::KeyboardControl::FocusRingDrawing::ByTheWidget);
}

StepSliderControl::~StepSliderControl()
{
    // Stops a pending snap from firing for a control that is gone; the callback's QPointer guards
    // the same case.
    if (m_tapTimer)
        m_tapTimer->invalidate();
}

void StepSliderControl::setTitles(const QStringList &titles)
{
    m_titles = titles;
    // The knob's diameter comes from the height at this moment, and layout later moves the knob
    // without resizing it, so give the control its height before calling this.
    const int h = height();
    m_bgProgressView = new View(this);
    m_bgProgressView->setBackgroundColor(kTrackGrey);
    m_bgProgressView->setCornerRadius(1.5);
    m_bgProgressView->setClipsToBounds(true);
    m_progressView = new View(this);
    m_progressView->setCornerRadius(1.5);
    m_progressView->setClipsToBounds(true);
    platform::ui::Gradient gradient;
    gradient.colors = m_colorsArray;
    gradient.startPoint = {0, 0};
    gradient.endPoint = {1, 0};
    // Without a valid gradient the fill takes the first colour plain; with no colours at all it
    // gets no background here.
    if (gradient.isValid())
        m_progressView->setGradient(gradient);
    else if (!m_colorsArray.isEmpty())
        m_progressView->setBackgroundColor(m_colorsArray.first());
    for (int i = 0; i < titles.size(); ++i) {
        auto *mark = new View(this);
        mark->setBackgroundColor(QColor(0, 0, 0, 64));
        mark->setCornerRadius(1.5);
        mark->setClipsToBounds(true);
        m_pointViews << mark;
    }
    m_knob = new View(this);
    m_knob->setBackgroundColor(Qt::white);
    m_knob->setCornerRadius(h / 2.0);
    m_knob->setBorder(0.5, QColor(0, 0, 0, 26));
    m_knob->setClipsToBounds(true);
    m_knob->setAttribute(Qt::WA_TransparentForMouseEvents); // the control handles its touches
    m_knob->setGeometry(0, 0, h, h);
    // Places the new views at once, and also moves the knob to an index that was selected before
    // there was a knob.
    layoutSubviews();
}

QList<View *> StepSliderControl::pointViewsArray() const
{
    QList<View *> views;
    for (const auto &view : m_pointViews)
        views << view.data();
    return views;
}

QPointF StepSliderControl::getCenterPointForIndex(unsigned index) const
{
    const int n = int(m_titles.size());
    const double w = width();
    const double h = height();
    // A single stop sits at the left end; the test also avoids dividing by zero.
    const float f = n > 1 ? float(index) / float(n - 1) : 0.0f;
    // In a 300 by 28 control with five stops, index 2 gives 0.5 * 272 + 14 = 150, the middle.
    return {f * (w - h) + h / 2, h / 2};
}

unsigned StepSliderControl::getSelectedTitleInPoint(double x) const
{
    // The slot size is 0 before the first layout and with fewer than two stops, so this test also
    // guards the division.
    if (m_oneSlotSize <= 0 || m_titles.isEmpty())
        return 0;
    // The inverse of getCenterPointForIndex(), rounded to the nearest stop. With 300 by 28 and
    // five stops a slot is 68 wide, so x = 190 gives 176 / 68 = 2.59 and selects stop 3.
    const double index = std::round((x - height() / 2.0) / m_oneSlotSize);
    if (index < 0)
        return 0;
    // A tap right of the last stop selects the last stop, not one past it.
    return unsigned(std::min<double>(index, double(m_titles.size() - 1)));
}

// Takes the knob's left edge, not its centre, and keeps the centre between the first and last
// stops. For a 28 wide knob in a 300 by 28 control the edge stays within 0 to 272, so 280 becomes
// 272.
QPointF StepSliderControl::fixFinalPoint(QPointF point) const
{
    const double w = width();
    const double h = height();
    const double k = m_knob ? m_knob->width() : h;
    if (point.x() < h / 2 - k / 2)
        point.setX(h / 2 - k / 2);
    if (point.x() + k / 2 > w - h / 2)
        point.setX(w - h / 2 - k / 2);
    return point;
}

void StepSliderControl::animateHandlerToIndex(unsigned index)
{
    if (!m_knob)
        return;
    const double k = m_knob->width();
    // Half the knob's width turns the stop's centre into the left edge that fixFinalPoint() and
    // move() work with.
    const QPointF place = fixFinalPoint(QPointF(getCenterPointForIndex(index).x() - k / 2, m_knob->y()));
    m_knob->move(int(std::lround(place.x())), m_knob->y());
    placeTracks();
}

void StepSliderControl::setSelectedIndex(unsigned index)
{
    m_selectedIndex = index;
    // Makes the next layout place the knob again, since the present width may not be the final one
    // or there may be no knob yet.
    m_isSetSelectIndex = true;
    animateHandlerToIndex(index);
    sendActionsForControlEvents(platform::ui::ControlEventValueChanged);
}

void StepSliderControl::resizeEvent(QResizeEvent *event)
{
    Control::resizeEvent(event);
    layoutSubviews();
}

void StepSliderControl::layoutSubviews()
{
    if (!m_knob)
        return;
    const int n = int(m_titles.size());
    // The distance between neighbouring centres, which getSelectedTitleInPoint() divides by; it
    // must be renewed when the size changes or touches would map to the wrong stops.
    m_oneSlotSize = n > 1 ? float((width() - height()) / double(n - 1)) : 0.0f;
    m_bgProgressView->setGeometry(0, (height() - kTrackHeight) / 2, width(), kTrackHeight);
    for (int i = 0; i < m_pointViews.size(); ++i) {
        const QPointF centre = getCenterPointForIndex(unsigned(i));
        m_pointViews[i]->setGeometry(int(std::lround(centre.x() - 1.5)), (height() - kTrackHeight) / 2, kTrackHeight,
                                     kTrackHeight);
    }
    if (m_isSetSelectIndex) {
        m_isSetSelectIndex = false;
        animateHandlerToIndex(m_selectedIndex);
    }
    placeTracks();
    m_knob->raise();
}

void StepSliderControl::placeTracks()
{
    if (!m_progressView)
        return;
    // The fill ends at the knob's left edge. A tap near the left end can put that edge below 0,
    // for example at -9 for x = 5 and a 28 wide knob, hence the lower bound.
    m_progressView->setGeometry(0, (height() - kTrackHeight) / 2, std::max(0, m_knob->x()), kTrackHeight);
}

void StepSliderControl::moveKnobTo(double x)
{
    m_knob->move(int(std::lround(x)), m_knob->y());
    placeTracks();
}

void StepSliderControl::mousePressEvent(QMouseEvent *event)
{
    if (!m_knob || event->button() != Qt::LeftButton)
        return;
    const QPointF point = event->position();
    // The knob lets mouse events through, so its area is tested here to tell a drag from a tap on
    // the track.
    if (m_knob->geometry().contains(point.toPoint())) {
        m_dragging = true;
        // Remembering where the knob was gripped keeps it from jumping. Gripped at 146 with its
        // edge at 136, the offset is 10, and a move to 160 puts the edge at 150.
        m_touchOffsetX = point.x() - m_knob->x();
        sendActionsForControlEvents(kTouchDown);
    } else {
        m_pressedOnTrack = true;
    }
}

void StepSliderControl::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const QPointF place = fixFinalPoint(QPointF(event->position().x() - m_touchOffsetX, m_knob->y()));
    moveKnobTo(place.x());
    // The index follows the nearest stop while the knob stays under the pointer; the snap waits
    // for the release.
    m_selectedIndex = getSelectedTitleInPoint(m_knob->x() + m_knob->width() / 2.0);
    sendActionsForControlEvents(platform::ui::ControlEventValueChanged);
    sendActionsForControlEvents(kTouchDragInside);
}

void StepSliderControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragging) {
        m_dragging = false;
        // Set directly, not through setSelectedIndex(), so that after a drag the touch-up event
        // goes out before the value event.
        m_selectedIndex = getSelectedTitleInPoint(m_knob->x() + m_knob->width() / 2.0);
        animateHandlerToIndex(m_selectedIndex);
        sendActionsForControlEvents(kTouchUpInside);
        sendActionsForControlEvents(platform::ui::ControlEventValueChanged);
        return;
    }
    if (m_pressedOnTrack) {
        m_pressedOnTrack = false;
        // Letting go outside the control cancels the tap.
        if (rect().contains(event->position().toPoint()))
            itemSelected(event->position().x());
    }
}

void StepSliderControl::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool down = key == Qt::Key_Left || key == Qt::Key_Down;
    if ((!down && key != Qt::Key_Right && key != Qt::Key_Up) || event->modifiers() != Qt::NoModifier) {
        Control::keyPressEvent(event);
        return;
    }
    // Accepted even at either end, so that an arrow key with no stop left to go to doesn't pass on
    // to the parent widget.
    event->accept();
    if (down ? m_selectedIndex == 0 : m_selectedIndex + 1 >= unsigned(m_titles.size()))
        return;
    selectByTheUser(down ? m_selectedIndex - 1 : m_selectedIndex + 1);
}

void StepSliderControl::selectByTheUser(unsigned index)
{
    if (!m_knob || !isEnabled() || m_dragging || index >= unsigned(m_titles.size()) || index == m_selectedIndex)
        return;
    // As a tap on that stop, without the wait for the snap.
    if (m_tapTimer)
        m_tapTimer->invalidate();
    // The stop's centre maps back to the same index: stop 3 at 218 gives (218 - 14) / 68 = 3.
    setFinalButtonWithPointX(getCenterPointForIndex(index).x());
    // The focus ring lies outside the knob, so the control itself must repaint when the knob
    // moves.
    update();
}

void StepSliderControl::drawContent(QPainter &painter)
{
    if (!m_knob || !platform::ui::KeyboardControl::hasKeyboardFocus(this))
        return;
    // The focus ring around the knob, drawn under it in the control's margin.
    const double width = 2 * platform::ui::KeyboardControl::kFocusRingWidth;
    // Cut to the control's bounds, because the grown rectangle would reach past the top and bottom
    // of a knob as tall as the control.
    const QRectF ring = QRectF(m_knob->geometry()).adjusted(-width, -width, width, width).intersected(QRectF(rect()));
    platform::ui::KeyboardControl::paintFocusRing(painter, ring, ring.height() / 2);
}

void StepSliderControl::itemSelected(double x)
{
    // The knob jumps under the finger (unclamped), then snaps to a stop.
    moveKnobTo(x - m_knob->width() / 2.0);
    // A second tap within the delay replaces the first, so one snap follows, to the later place.
    if (m_tapTimer)
        m_tapTimer->invalidate();
    QPointer<StepSliderControl> self(this);
    m_tapTimer = platform::Clock::current().scheduleTimer(kTapSnapDelay, false, [self, x] {
        if (self)
            self->setFinalButtonWithPointX(x);
    });
}

void StepSliderControl::setFinalButtonWithPointX(double x)
{
    // setSelectedIndex() already sends a value event, so listeners get value changed, touch up and
    // value changed again, with the same index throughout.
    setSelectedIndex(getSelectedTitleInPoint(x));
    sendActionsForControlEvents(kTouchUpInside);
    sendActionsForControlEvents(platform::ui::ControlEventValueChanged);
}

/*
 * Keeps a selected row and a fractional offset for each wheel, and paints the titles around the
 * middle band from the offset. Turns by drag, mouse wheel or keys end in settle(), which clamps
 * the row, stops a glide and tells the delegate of a change, while selectRow() moves a wheel
 * silently. Gliding wheels share one repeating timer, which stepAnimations() stops once none is
 * moving. Reloading rebuilds the wheels first and the widths after them; the two lists must stay
 * equally long, because hit testing and painting use one index for both.
 */
#include "platform/views/PickerView.h"

#include "platform/dispatch/Clock.h"
#include "platform/views/ControlAccessible.h"
#include "platform/views/KeyboardControl.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace platform::ui {

PickerView::PickerView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFocusPolicy(Qt::TabFocus);
    // The ring goes round the wheel the arrow keys turn, not the whole picker.
    KeyboardControl::trackKeyboardFocus(this, KeyboardControl::FocusRingDrawing::ByTheWidget);
    ControlAccessible::install();
}

PickerView::~PickerView()
{
    // The timer's callback holds a bare this, so it must be stopped before the picker is gone.
    if (m_animationTimer)
        m_animationTimer->invalidate();
}

void PickerView::setDataSource(PickerViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    reloadAllComponents();
}

void PickerView::setDelegate(PickerViewDelegate *delegate)
{
    m_delegate = delegate;
    reloadAllComponents();
}

void PickerView::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void PickerView::reloadAllComponents()
{
    const int count = m_dataSource ? std::max(0, m_dataSource->numberOfComponentsInPickerView(*this)) : 0;
    QList<Wheel> wheels(count);
    for (int c = 0; c < count; ++c) {
        Wheel &wheel = wheels[c];
        wheel.rows = std::max(0, m_dataSource->numberOfRowsInComponent(*this, c));
        // Selections are kept by index: row 7 of a wheel that now has 4 rows becomes row 3, and a
        // wheel that is new starts at row 0. The fresh Wheel has no animation, so a glide under
        // way ends at its selected row.
        const int kept = c < m_wheels.size() ? m_wheels[c].selected : 0;
        wheel.selected = wheel.rows > 0 ? std::clamp(kept, 0, wheel.rows - 1) : 0;
        wheel.offset = wheel.selected;
    }
    m_wheels = wheels;
    // Without wheels this gives 0, which is no valid index then; users of m_keyComponent compare
    // it with the wheel count first.
    m_keyComponent = std::clamp(m_keyComponent, 0, std::max(0, count - 1));
    // Called directly to bring m_widths in line with the new wheels. The handler ignores its
    // event, so a null one will do.
    resizeEvent(nullptr);
    update();
}

int PickerView::numberOfRowsInComponent(int component) const
{
    return component >= 0 && component < m_wheels.size() ? m_wheels[component].rows : 0;
}

double PickerView::widthForComponent(int component) const
{
    return component >= 0 && component < m_widths.size() ? m_widths[component] : 0;
}

QRect PickerView::rectForComponent(int component) const
{
    if (component < 0 || component >= m_widths.size())
        return {};
    double total = 0;
    for (double w : m_widths)
        total += w;
    // The wheels are centred as a group: in a picker 300 wide, widths of 100 and 120 leave 80
    // over, so the first starts at 40 and the second at 140.
    double x = (width() - total) / 2;
    for (int c = 0; c < component; ++c)
        x += m_widths[c];
    return QRect(int(std::lround(x)), 0, int(std::lround(m_widths[component])), height());
}

int PickerView::selectedRowInComponent(int component) const
{
    if (component < 0 || component >= m_wheels.size() || m_wheels[component].rows == 0)
        return -1;
    return m_wheels[component].selected;
}

QString PickerView::titleForRow(int row, int component) const
{
    // The delegate is asked only about rows that the last reload counted.
    if (!m_delegate || component < 0 || component >= m_wheels.size() || row < 0 || row >= m_wheels[component].rows)
        return QString();
    return m_delegate->titleForRow(*const_cast<PickerView *>(this), row, component);
}

void PickerView::selectRow(int row, int component, bool animated)
{
    if (component < 0 || component >= m_wheels.size() || m_wheels[component].rows == 0)
        return;
    Wheel &wheel = m_wheels[component];
    // The selection changes at once, even for a glide; until the glide ends, only the offset lags
    // behind it.
    wheel.selected = std::clamp(row, 0, wheel.rows - 1);
    if (!animated) {
        wheel.offset = wheel.selected;
        wheel.animStart = -1;
        update();
        return;
    }
    // Starting from the present offset lets a new glide take over from an unfinished one without a
    // jump.
    wheel.animFrom = wheel.offset;
    wheel.animTo = wheel.selected;
    wheel.animStart = Clock::current().now();
    // A timer already running serves this wheel too, since each step visits all wheels.
    if (!m_animationTimer || !m_animationTimer->isValid())
        m_animationTimer = Clock::current().scheduleTimer(1.0 / 60.0, true, [this] { stepAnimations(); });
}

bool PickerView::isAnimating() const
{
    return std::any_of(m_wheels.begin(), m_wheels.end(), [](const Wheel &w) { return w.animStart >= 0; });
}

void PickerView::stepAnimations()
{
    const double now = Clock::current().now();
    bool running = false;
    for (Wheel &wheel : m_wheels) {
        if (wheel.animStart < 0)
            continue;
        const double t = std::clamp((now - wheel.animStart) / kAnimationDuration, 0.0, 1.0);
        // Eases in and out, slow at both ends: a quarter of the time covers about 0.16 of the way,
        // half the time covers half.
        const double eased = t * t * (3 - 2 * t);
        wheel.offset = wheel.animFrom + (wheel.animTo - wheel.animFrom) * eased;
        if (t >= 1.0) {
            wheel.offset = wheel.animTo;
            wheel.animStart = -1;
        } else {
            running = true;
        }
    }
    // A glide cut short by a press or by settle() leaves the timer running; the next step finds
    // nothing moving and stops it here.
    if (!running && m_animationTimer) {
        m_animationTimer->invalidate();
        m_animationTimer.reset();
    }
    update();
}

void PickerView::settle(int component, int row, bool tell)
{
    // The wheel must have at least one row, as clamping to 0...rows - 1 needs a range that is not
    // empty. Callers check this first.
    Wheel &wheel = m_wheels[component];
    const int previous = wheel.selected;
    wheel.selected = std::clamp(row, 0, wheel.rows - 1);
    wheel.offset = wheel.selected;
    wheel.animStart = -1;
    update();
    // Told last, once the new state is in place. The delegate may reload the picker from here,
    // which replaces m_wheels, so the wheel reference must not be used after this call.
    if (tell && m_delegate && wheel.selected != previous)
        m_delegate->didSelectRow(*this, wheel.selected, component);
}

int PickerView::componentAt(const QPoint &pos) const
{
    // Wheels without rows are passed over, which keeps them from being dragged, turned by the
    // mouse wheel or ringed by a click.
    for (int c = 0; c < m_widths.size(); ++c)
        if (rectForComponent(c).contains(pos) && m_wheels[c].rows > 0)
            return c;
    return -1;
}

void PickerView::mousePressEvent(QMouseEvent *event)
{
    m_dragComponent = componentAt(event->position().toPoint());
    if (m_dragComponent < 0)
        return;
    if (m_keyComponent != m_dragComponent) {
        m_keyComponent = m_dragComponent;
        update();
    }
    // A press catches a gliding wheel where it is, and the drag goes on from that fractional
    // offset.
    m_wheels[m_dragComponent].animStart = -1;
    m_dragStartY = event->position().y();
    m_dragStartOffset = m_wheels[m_dragComponent].offset;
}

void PickerView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragComponent < 0)
        return;
    Wheel &wheel = m_wheels[m_dragComponent];
    // Dragging up brings later rows into the band.
    const double rows = (m_dragStartY - event->position().y()) / kRowHeight;
    // The offset is worked out from the start of the drag, not from the last move, so rounding
    // does not add up. From row 2, 54 points up is 1.5 rows and gives 3.5. The selected row stays
    // as it was until the release.
    wheel.offset = std::clamp(m_dragStartOffset + rows, 0.0, double(wheel.rows - 1));
    update();
}

void PickerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_dragComponent < 0)
        return;
    // Takes in the release point as a last move, so the row is chosen from where the pointer
    // really let go.
    mouseMoveEvent(event);
    const int component = m_dragComponent;
    // The drag is over before settle() runs, so a delegate called from there finds no drag in
    // progress.
    m_dragComponent = -1;
    settle(component, int(std::lround(m_wheels[component].offset)), true);
}

void PickerView::wheelEvent(QWheelEvent *event)
{
    const int component = componentAt(event->position().toPoint());
    // One notch is 120 units. The division drops the rest: 240 gives two rows, 60 gives none.
    const int notches = event->angleDelta().y() / 120;
    if (component < 0 || notches == 0)
        return;
    // Turning the wheel away from the user (positive) goes back a row.
    settle(component, m_wheels[component].selected - notches, true);
    event->accept();
}

void PickerView::keyPressEvent(QKeyEvent *event)
{
    // settle() needs a row to rest on, so without one the key goes to the base class.
    if (m_keyComponent >= m_wheels.size() || m_wheels[m_keyComponent].rows <= 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int selected = m_wheels[m_keyComponent].selected;
    const int last = m_wheels[m_keyComponent].rows - 1;
    switch (event->key()) {
    case Qt::Key_Up:
        settle(m_keyComponent, selected - 1, true);
        break;
    case Qt::Key_Down:
        settle(m_keyComponent, selected + 1, true);
        break;
    case Qt::Key_PageUp:
        // Steps past an end are left to settle() to clamp: from row 3 this asks for row -2 and
        // rests on row 0.
        settle(m_keyComponent, selected - 5, true);
        break;
    case Qt::Key_PageDown:
        settle(m_keyComponent, selected + 5, true);
        break;
    case Qt::Key_Home:
        settle(m_keyComponent, 0, true);
        break;
    case Qt::Key_End:
        settle(m_keyComponent, last, true);
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // The next wheel that has rows, in the arrow's direction.
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        // The search does not wrap round. With no wheel to move to, the ring stays and the key
        // still counts as handled.
        for (int c = m_keyComponent + step; c >= 0 && c < m_wheels.size(); c += step) {
            if (m_wheels[c].rows > 0) {
                m_keyComponent = c;
                update();
                break;
            }
        }
        break;
    }
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void PickerView::resizeEvent(QResizeEvent *)
{
    m_widths.clear();
    double fixed = 0;
    int flexible = 0;
    for (int c = 0; c < m_wheels.size(); ++c) {
        // Widths of 0 or less are stored as they are and mark the wheels that the second loop
        // fills in.
        const double w = m_delegate ? m_delegate->widthForComponent(*this, c) : 0;
        m_widths.append(w);
        if (w > 0)
            fixed += w;
        else
            ++flexible;
    }
    // In a picker 320 wide, one fixed wheel of 120 and two flexible ones get 100 each. If the
    // fixed widths take up everything, the flexible wheels get 0.
    const double share = flexible > 0 ? std::max(0.0, (width() - fixed) / flexible) : 0;
    for (double &w : m_widths)
        if (w <= 0)
            w = share;
}

QFont PickerView::rowFont() const
{
    QFont rows = font();
    rows.setPixelSize(22);
    return rows;
}

std::pair<int, int> PickerView::rowsInSight(int component) const
{
    const Wheel &wheel = m_wheels[component];
    const double mid = height() / 2.0;
    // One extra row at each end covers rows partly in sight. With a height of 216 and offset 5,
    // three rows fit on either side of the middle, giving rows 1 to 9 if the wheel has them. A
    // wheel without rows gives a last of -1, so loops over the range do nothing.
    const int first = std::max(0, int(std::floor(wheel.offset - mid / kRowHeight)) - 1);
    const int last = std::min(wheel.rows - 1, int(std::ceil(wheel.offset + mid / kRowHeight)) + 1);
    return {first, last};
}

QRectF PickerView::rowRect(int component, int row) const
{
    const QRect area = rectForComponent(component);
    // The row equal to the offset sits in the middle; at offset 2.5, row 3 is centred 18 points
    // below it.
    const double centre = height() / 2.0 + (row - m_wheels[component].offset) * kRowHeight;
    return QRectF(area.x(), centre - kRowHeight / 2, area.width(), kRowHeight);
}

QColor PickerView::rowColour(const QRectF &place) const
{
    // Rows in sight read as well as the selected one, but for a touch of
    // fade away from it; a row slips out of sight over the wheel's edge
    // fading out, from three quarters of its letters in sight to half.
    const double mid = height() / 2.0;
    // 0 at the middle and 1 at the top or bottom edge; the lower bound of 1 avoids dividing by
    // zero in a picker without height.
    const double distance = std::abs(place.center().y() - mid) / std::max(1.0, mid);
    const double letters = QFontMetricsF(rowFont()).height();
    const QRectF box(place.left(), place.center().y() - letters / 2, place.width(), letters);
    const double inSight = box.intersected(QRectF(rect())).height() / letters;
    // Maps the visible share of the letters to a fade: 0.75 or more gives 1, 0.625 gives 0.5, and
    // 0.5 or less gives 0.
    const double slipping = std::clamp((inSight - 0.5) * 4, 0.0, 1.0);
    QColor colour = m_textColor;
    // Distance takes off at most 5 percent, and the alpha never falls below 0.15.
    colour.setAlphaF(std::max(0.15, slipping * (1.0 - 0.05 * std::min(distance, 1.0))));
    return colour;
}

QList<PaintedText> PickerView::paintedTexts() const
{
    QList<PaintedText> texts;
    const QFont rows = rowFont();
    const QFontMetrics metrics(rows);
    for (int c = 0; c < m_wheels.size(); ++c) {
        // Rows and places come from the same helpers as in paintEvent(), which keeps this answer
        // in step with what is drawn; a change to one must be made in the other.
        const auto [first, last] = rowsInSight(c);
        const QRect area = rectForComponent(c);
        for (int row = first; row <= last; ++row) {
            const QString title = titleForRow(row, c);
            // The letters' whole height, past the wheel's edge too (a row
            // slipping out is cut there), within the wheel's width.
            QRect box = metrics.boundingRect(rowRect(c, row).toRect(), Qt::AlignCenter, title);
            box.setLeft(std::max(box.left(), area.left()));
            box.setRight(std::min(box.right(), area.right()));
            if (!title.isEmpty() && !box.isEmpty() && box.intersects(area))
                texts.append({title, box, rows});
        }
    }
    return texts;
}

void PickerView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double mid = height() / 2.0;
    const QRectF band(0, mid - kRowHeight / 2, width(), kRowHeight);
    QColor bandFill = m_textColor;
    bandFill.setAlpha(40);
    QColor bandLine = m_textColor;
    bandLine.setAlpha(110);
    painter.fillRect(band, bandFill);
    painter.setPen(bandLine);
    painter.drawLine(band.topLeft(), band.topRight());
    painter.drawLine(band.bottomLeft(), band.bottomRight());

    painter.setFont(rowFont());
    for (int c = 0; c < m_wheels.size(); ++c) {
        painter.save();
        // Keeps long titles out of the neighbouring wheels. The restore after the rows lifts the
        // clip again, for the next wheel and for the focus ring.
        painter.setClipRect(rectForComponent(c));
        const auto [first, last] = rowsInSight(c);
        for (int row = first; row <= last; ++row) {
            const QRectF place = rowRect(c, row);
            painter.setPen(rowColour(place));
            painter.drawText(place, Qt::AlignCenter, titleForRow(row, c));
        }
        painter.restore();
    }

    if (KeyboardControl::hasKeyboardFocus(this) && m_keyComponent < m_wheels.size()) {
        // Rings the part of the wheel inside the band, drawn in by one point so that it stays
        // within both.
        const QRectF ring = QRectF(rectForComponent(m_keyComponent)).intersected(band).adjusted(1, 1, -1, -1);
        KeyboardControl::paintFocusRing(painter, ring);
    }
}

} // namespace platform::ui

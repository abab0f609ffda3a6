/*
 * Draws a row of segments and turns clicks into a selection. segmentRect() is the one source of
 * the layout: drawing and hit testing both ask it, and it works from the current widths and size,
 * so no stored rectangles can go stale. A press remembers its segment, and a release over the same
 * one goes to selectSegmentByTheUser(), which sends the action. The selection is either kNoSegment
 * or a valid index.
 */
#include "platform/views/SegmentedControl.h"

#include "platform/views/ControlAccessible.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace platform::ui {

namespace {
constexpr double kCornerRadius = 4.0;
constexpr double kLineWidth = 1.0;
} // namespace

SegmentedControl::SegmentedControl(const QStringList &titles, QWidget *parent)
    : Control(parent)
{
    ControlAccessible::install();
    setAttribute(Qt::WA_TranslucentBackground);
    for (const QString &title : titles)
        insertSegmentWithTitle(title, numberOfSegments());
    // Starts at 60 a segment: three titles give 180 x 29, and no titles still give 60 x 29.
    resize(qMax(1, numberOfSegments()) * 60, 29);
}

void SegmentedControl::insertSegment(Segment segment, int index)
{
    index = qBound(0, index, numberOfSegments());
    m_segments.insert(index, std::move(segment));
    // The selection follows its segment: with 1 selected, an insert at 0 or 1 makes it 2 and an
    // insert at 2 leaves it. kNoSegment is below every valid index, so it stays.
    if (m_selected >= index)
        ++m_selected;
    update();
}

void SegmentedControl::insertSegmentWithTitle(const QString &title, int index)
{
    insertSegment(Segment{title, {}, 0}, index);
}

void SegmentedControl::insertSegmentWithImage(const QImage &image, int index)
{
    insertSegment(Segment{{}, image, 0}, index);
}

void SegmentedControl::removeAllSegments()
{
    m_segments.clear();
    m_selected = kNoSegment;
    m_pressed = kNoSegment;
    update();
}

QString SegmentedControl::titleForSegment(int index) const
{
    return index >= 0 && index < numberOfSegments() ? m_segments.at(index).title : QString();
}

void SegmentedControl::setImage(const QImage &image, int index)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    m_segments[index].image = image;
    update();
}

QImage SegmentedControl::imageForSegment(int index) const
{
    return index >= 0 && index < numberOfSegments() ? m_segments.at(index).image : QImage();
}

void SegmentedControl::setWidth(double width, int index)
{
    if (index < 0 || index >= numberOfSegments())
        return;
    // A negative width becomes 0, which puts the segment back among those sharing the leftover
    // width.
    m_segments[index].width = qMax(0.0, width);
    update();
}

double SegmentedControl::widthForSegment(int index) const
{
    return index >= 0 && index < numberOfSegments() ? m_segments.at(index).width : 0.0;
}

QRectF SegmentedControl::segmentRect(int index) const
{
    if (index < 0 || index >= numberOfSegments())
        return {};
    double fixed = 0;
    int shared = 0;
    for (const Segment &segment : m_segments) {
        if (segment.width > 0)
            fixed += segment.width;
        else
            ++shared;
    }
    // In a control 300 wide with widths 100, 0 and 0, each unsized segment gets (300 - 100) / 2 =
    // 100 and the last starts at x 200. When the sized segments fill the control, the share is 0
    // and not negative.
    const double share = shared > 0 ? qMax(0.0, width() - fixed) / shared : 0.0;
    double x = 0;
    for (int i = 0; i < index; ++i)
        x += m_segments.at(i).width > 0 ? m_segments.at(i).width : share;
    const double w = m_segments.at(index).width > 0 ? m_segments.at(index).width : share;
    return QRectF(x, 0, w, height());
}

int SegmentedControl::segmentAt(const QPointF &point) const
{
    for (int i = 0; i < numberOfSegments(); ++i) {
        // A point on the edge between two segments lies in both rectangles and goes to the left
        // one. A segment of no width contains no point.
        if (segmentRect(i).contains(point))
            return i;
    }
    return kNoSegment;
}

void SegmentedControl::setSelectedSegmentIndex(int index)
{
    m_selected = index >= 0 && index < numberOfSegments() ? index : kNoSegment;
    update();
}

void SegmentedControl::setTintColor(const QColor &color)
{
    m_tint = color;
    update();
}

void SegmentedControl::drawContent(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the line width, so the outline's whole stroke falls inside the widget.
    const QRectF outline = QRectF(rect()).adjusted(kLineWidth / 2, kLineWidth / 2,
                                                   -kLineWidth / 2, -kLineWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(outline, kCornerRadius, kCornerRadius);
    painter.setClipPath(shape);
    for (int i = 0; i < numberOfSegments(); ++i) {
        const QRectF area = segmentRect(i);
        const bool selected = i == m_selected;
        if (selected)
            painter.fillRect(area, m_tint);
        const Segment &segment = m_segments.at(i);
        if (!segment.image.isNull()) {
            // Fitted inside the segment and centred: a 100 x 50 image in a 60 x 29 segment is
            // drawn at 58 x 29, with 1 left free on each side.
            const QSizeF size = segment.image.size().scaled(area.size().toSize(), Qt::KeepAspectRatio);
            const QRectF target(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
            painter.drawImage(target, segment.image);
        } else {
            painter.setPen(selected ? QColor(Qt::white) : m_tint);
            painter.drawText(area, Qt::AlignCenter, segment.title);
        }
        if (i > 0) {
            painter.setPen(QPen(m_tint, kLineWidth));
            painter.drawLine(QPointF(area.left(), 0), QPointF(area.left(), height()));
        }
    }
    // The clip runs along the middle of the outline and would cut off the outer half of its
    // stroke, so it ends before the outline is drawn.
    painter.setClipping(false);
    painter.setPen(QPen(m_tint, kLineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
}

void SegmentedControl::mousePressEvent(QMouseEvent *event)
{
    m_pressed = isEnabled() && event->button() == Qt::LeftButton ? segmentAt(event->position())
                                                                 : kNoSegment;
    event->accept();
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressed;
    m_pressed = kNoSegment;
    event->accept();
    // Releasing over another segment or outside the control cancels the click.
    if (pressed == kNoSegment || segmentAt(event->position()) != pressed)
        return;
    // Kept as the last step, with m_pressed already cleared, because the actions this runs may
    // delete the control.
    selectSegmentByTheUser(pressed);
}

void SegmentedControl::selectSegmentByTheUser(int index)
{
    if (!isEnabled() || index < 0 || index >= numberOfSegments())
        return;
    // A momentary control skips this test, so each click on it is reported.
    if (!m_momentary && index == m_selected)
        return; // no change to report
    m_selected = index;
    update();
    // An action may delete the control, so the members are touched again only if it still exists.
    QPointer<SegmentedControl> alive(this);
    sendActionsForControlEvents(ControlEventValueChanged);
    if (alive && m_momentary) {
        m_selected = kNoSegment;
        update();
    }
}

} // namespace platform::ui

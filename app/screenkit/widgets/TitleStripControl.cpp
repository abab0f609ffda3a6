/*
 * Draws equal-width titles and moves a child view, the stripe, under the selected one. Touches,
 * arrow keys and callers all go through the three-argument setSelectedIndex, which stores the
 * index, places or animates the stripe and then notifies. Segment width and height are cached with
 * the frame size they were worked out for, and are renewed when read after the frame has changed.
 * A strip without a frame measures its titles and resizes itself instead. redraw repaints the
 * titles and puts the stripe in place, but leaves it alone while its animation runs.
 */
#include "app/screenkit/widgets/TitleStripControl.h"

#include "app/screenkit/widgets/TitleStripAccessible.h"

#include "platform/views/FontMetrics.h"
#include "platform/views/KeyboardControl.h"
#include "platform/views/ViewAnimation.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

using platform::ui::BundledFont;
using platform::ui::FontMetrics;
using platform::ui::ViewAnimation;

TitleStripControl::TitleStripControl(const QRect &frame, QWidget *parent)
    : Control(frame, parent)
{
    applyDefaults();
}

TitleStripControl::TitleStripControl(const QStringList &sectionTitles, QWidget *parent)
    : Control(QRect(0, 0, 0, 0), parent)
{
    applyDefaults();
    setSectionTitles(sectionTitles);
}

void TitleStripControl::applyDefaults()
{
    // Reached by Tab (a click leaves the focus where it is); Left and Right
    // choose the neighbouring title.
    setFocusPolicy(Qt::TabFocus);
    platform::ui::KeyboardControl::trackKeyboardFocus(this, platform::ui::KeyboardControl::FocusRingDrawing::ByTheWidget);
    TitleStripAccessible::install();
    // The titles' face is the regular weight of the bundled font: it has no
    // light face, and letting the system pick one would make title widths,
    // and so a self-sizing strip, differ from machine to machine.
    setFont(BundledFont::systemFont(18));
    m_textColor = QColor(Qt::black);
    m_textColorSelected = QColor(Qt::black);
    m_selectionIndicatorColor = defaultSelectionIndicatorColor();
    setBackgroundColor(QColor(Qt::transparent));
    m_selectedSegmentLayer = new platform::ui::View(QRect(0, 0, 0, 0), this);
    // The stripe lies over the strip's lower edge; without this it would take the presses made
    // there.
    m_selectedSegmentLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TitleStripControl::setSectionTitles(const QStringList &titles)
{
    m_sectionTitles = titles;
    updateSegmentsRects();
    redraw();
}

void TitleStripControl::setTextColorSelected(const QColor &color)
{
    m_textColorSelected = color;
    redraw();
}

void TitleStripControl::setSelectionIndicatorColor(const QColor &color)
{
    m_selectionIndicatorColor = color;
    redraw();
}

double TitleStripControl::textWidth(const QString &title) const
{
    // Whole points, as a label measures its text.
    return FontMetrics::sizeOfText(title, font()).width();
}

void TitleStripControl::divideFrame() const
{
    const int count = static_cast<int>(m_sectionTitles.size());
    // Four titles in a frame 320 wide get 80 each; the width stays fractional, so rounding errors
    // do not add up along the strip.
    m_segmentWidth = count > 0 ? width() / static_cast<double>(count) : 0.0;
    m_height = height();
    m_dividedSize = size();
}

void TitleStripControl::ensureSegmentSizes() const
{
    // Sizes are worked out again only when the frame differs from the one last divided, so a width
    // or height given through the setters holds until the next resize or new titles.
    if (!m_sectionTitles.isEmpty() && !geometry().isEmpty() && size() != m_dividedSize)
        divideFrame();
}

double TitleStripControl::segmentWidth() const
{
    ensureSegmentSizes();
    return m_segmentWidth;
}

double TitleStripControl::stripHeight() const
{
    ensureSegmentSizes();
    return m_height;
}

void TitleStripControl::updateSegmentsRects()
{
    const int count = static_cast<int>(m_sectionTitles.size());
    // Once a strip has sized itself its frame is no longer empty, so titles set later share the
    // existing width and do not widen it.
    if (!geometry().isEmpty()) {
        divideFrame();
        return;
    }
    // An empty frame: every segment is as wide as the widest title with its
    // insets, and the strip takes the room they need.
    double widest = 0.0;
    for (const QString &title : m_sectionTitles)
        widest = std::max(widest, textWidth(title) + m_segmentEdgeInset.left + m_segmentEdgeInset.right);
    m_segmentWidth = widest;
    // With the default insets of 5 on either side, a widest title of 60 makes segments of 70;
    // three titles resize the strip to 210 by 32.
    resize(static_cast<int>(std::ceil(m_segmentWidth * count)), static_cast<int>(std::ceil(m_height)));
    // Remembering the new size keeps ensureSegmentSizes from dividing the frame over the widths
    // just measured.
    m_dividedSize = size();
}

QRectF TitleStripControl::frameForSelectionIndicator() const
{
    ensureSegmentSizes();
    const double y = height() - m_selectionIndicatorHeight;
    const double segmentX = m_segmentWidth * m_selectedIndex;
    double width = 0.0;
    switch (m_selectionIndicatorMode) {
    case SelectionIndicatorModeTextWidth: {
        const bool valid = m_selectedIndex >= 0 && m_selectedIndex < m_sectionTitles.size();
        // An index outside the titles gives a stripe of no width instead of reading past the list.
        width = valid ? textWidth(m_sectionTitles.at(m_selectedIndex)) : 0.0;
        break;
    }
    case SelectionIndicatorModeSegmentWidth:
        return QRectF(segmentX, y, m_segmentWidth, m_selectionIndicatorHeight);
    case SelectionIndicatorModeFixedWidth:
        width = m_selectionIndicatorWidth;
        break;
    default:
        return QRectF();
    }
    // Centred in the segment: with segments of 80, index 1, a text 50 wide and a strip 32 high,
    // the stripe starts at 80 + 40 - 25 = 95, and at 32 - 5 = 27 from the top.
    return QRectF(segmentX + m_segmentWidth / 2.0 - width / 2.0, y, width, m_selectionIndicatorHeight);
}

void TitleStripControl::setSelectedIndex(int index, bool animated, bool notify)
{
    // Stored before the stripe moves and without a range check, so selectedIndex() already gives
    // the new value while the notification is still to come.
    m_selectedIndex = index;
    QWidget *stripe = m_selectedSegmentLayer;
    const QRect target = frameForSelectionIndicator().toRect();
    if (animated) {
        // Reported when the move is over, also when a newer selection cut it
        // short: the index was selected either way.
        QPointer<TitleStripControl> self(this);
        // The handle is kept for redraw, which must not snap a moving stripe to its end. The
        // callback holds a guarded pointer because the strip may be destroyed before the animation
        // ends.
        m_stripeAnimation = ViewAnimation::animate(stripe, kSelectionAnimationDuration,
                                                   platform::ui::AnimationTargets{target, {}, {}}, {},
                                                   [self, index, notify](bool) {
                                                       if (self && notify)
                                                           self->notifyForSegmentChangeToIndex(index);
                                                   });
    } else {
        // A move still running would otherwise carry the stripe away from the place set next.
        ViewAnimation::stopAll(stripe);
        stripe->setGeometry(target);
        if (notify)
            notifyForSegmentChangeToIndex(index);
    }
    redraw();
}

void TitleStripControl::notifyForSegmentChangeToIndex(int index)
{
    // A target of the event may delete the strip; the pointer then turns null and the block is not
    // read from freed memory.
    QPointer<TitleStripControl> alive(this);
    // Only a strip inside a view has a screen to tell.
    if (parentWidget())
        sendActionsForControlEvents(platform::ui::ControlEventValueChanged);
    if (!alive)
        return;
    // The block is called through a copy, so it may replace itself with setIndexChangeBlock or
    // delete the strip while it runs.
    if (const IndexChangeBlock block = m_indexChangeBlock)
        block(index);
}

void TitleStripControl::redraw()
{
    update();
    platform::ui::View *stripe = m_selectedSegmentLayer;
    if (!stripe)
        return;
    stripe->setBackgroundColor(m_selectionIndicatorColor);
    if (stripe->parentWidget() != this)
        stripe->setParent(this);
    // setParent hides a widget, so the stripe has to be shown again after it.
    stripe->show();
    stripe->raise();
    // A stripe on its way to the selection keeps moving.
    if (!m_stripeAnimation || !m_stripeAnimation->isRunning())
        stripe->setGeometry(frameForSelectionIndicator().toRect());
}

void TitleStripControl::drawContent(QPainter &painter)
{
    ensureSegmentSizes();
    const QFont titleFont = font();
    const double textHeight = std::ceil(FontMetrics::lineHeight(titleFont));
    // This comes to (height + stripe - text) / 2: for 32, 5 and a text 22 high, the titles start
    // at 7.5.
    const double y = (m_height - m_selectionIndicatorHeight) / 2.0 + (m_selectionIndicatorHeight - textHeight / 2.0);
    painter.setFont(titleFont);
    for (int i = 0; i < m_sectionTitles.size(); ++i) {
        const QRectF rect(m_segmentWidth * i, y, m_segmentWidth, textHeight);
        painter.save();
        // A title wider than its segment is cut at the edge and does not run into its neighbour;
        // restore lifts the clip for the next one.
        painter.setClipRect(rect);
        painter.setPen(i == m_selectedIndex ? m_textColorSelected : m_textColor);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, m_sectionTitles.at(i));
        painter.restore();
    }
    if (platform::ui::KeyboardControl::hasKeyboardFocus(this) && m_selectedIndex >= 0
        && m_selectedIndex < m_sectionTitles.size()) {
        // The ring around the chosen title.
        const QRectF ring = QRectF(m_segmentWidth * m_selectedIndex, 0, m_segmentWidth, m_height).adjusted(1, 1, -1, -1);
        platform::ui::KeyboardControl::paintFocusRing(painter, ring);
    }
}

void TitleStripControl::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key != Qt::Key_Left && key != Qt::Key_Right) || event->modifiers() != Qt::NoModifier) {
        Control::keyPressEvent(event);
        return;
    }
    // Accepted also at the first and last title, so an arrow that chooses nothing does not travel
    // on to the parent.
    event->accept();
    // As a tap on the neighbouring title; nothing past the ends.
    const int index = m_selectedIndex + (key == Qt::Key_Right ? 1 : -1);
    if (index >= 0 && index < m_sectionTitles.size() && isEnabled())
        setSelectedIndex(index, true);
}

void TitleStripControl::resizeEvent(QResizeEvent *event)
{
    Control::resizeEvent(event);
    if (!m_sectionTitles.isEmpty())
        updateSegmentsRects();
    redraw();
}

bool TitleStripControl::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange && parentWidget() && !m_sectionTitles.isEmpty()) {
        updateSegmentsRects();
        redraw();
    }
    return Control::event(event);
}

void TitleStripControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        Control::mousePressEvent(event);
        return;
    }
    event->accept();
    ensureSegmentSizes();
    const QPointF location = event->position();
    // The width test also guards the division below.
    if (!rect().contains(location.toPoint()) || m_segmentWidth <= 0.0 || m_sectionTitles.isEmpty())
        return;
    const int last = static_cast<int>(m_sectionTitles.size()) - 1;
    // The last title takes what lies beyond the segments: with a width of 100 set for three titles
    // in a 320 strip, a press at 310 gives 3 and is held to 2.
    const int index = std::min(last, static_cast<int>(std::floor(location.x() / m_segmentWidth)));
    // Touching the selected title neither moves the stripe nor reports again.
    if (index != m_selectedIndex)
        setSelectedIndex(index, true);
}

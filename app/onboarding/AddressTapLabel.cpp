/*
 * Lays attributed text out in a QTextDocument and turns a left press and release inside one
 * character range into a callback. The document's text width follows the widget's, so drawing and
 * hit testing share one layout. A press is remembered in m_pressedInRange until the release
 * decides.
 */
#include "app/onboarding/AddressTapLabel.h"

#include "platform/text/AttributedTextRendering.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>

AddressTapLabel::AddressTapLabel(QWidget *parent)
    : View(parent)
{
    // With no margin, document coordinates equal widget coordinates, so mouse positions can be
    // hit-tested without an offset.
    m_document.setDocumentMargin(0);
}

void AddressTapLabel::setAttributedText(const platform::ui::AttributedString &text)
{
    m_text = text;
    platform::ui::setDocumentText(m_document, text);
    m_document.setTextWidth(width());
    update();
}

void AddressTapLabel::setTapAction(platform::ui::TextRange range, std::function<void()> action)
{
    m_tapRange = range;
    m_action = std::move(action);
}

int AddressTapLabel::characterIndexAt(const QPointF &point) const
{
    return m_document.documentLayout()->hitTest(point, Qt::ExactHit);
}

bool AddressTapLabel::inTapRange(const QPointF &point) const
{
    const int index = characterIndexAt(point);
    // The end is exclusive: with location 5 and end() 8, indexes 5, 6 and 7 answer.
    return index >= 0 && index >= m_tapRange.location && index < m_tapRange.end();
}

void AddressTapLabel::drawContent(QPainter &painter)
{
    m_document.drawContents(&painter, QRectF(rect()));
}

void AddressTapLabel::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    m_document.setTextWidth(width());
}

void AddressTapLabel::mousePressEvent(QMouseEvent *event)
{
    m_pressedInRange = event->button() == Qt::LeftButton && inTapRange(event->position());
    event->accept();
}

void AddressTapLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tapped = m_pressedInRange && event->button() == Qt::LeftButton && inTapRange(event->position());
    m_pressedInRange = false;
    event->accept();
    // Runs last, with the press already cleared, so an action that opens a nested event loop finds
    // no stale press.
    if (tapped && m_action)
        m_action();
}

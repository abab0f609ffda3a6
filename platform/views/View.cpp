/*
 * Paints a widget in layers from one ViewStyle: background, then the content a subclass draws,
 * then the border. The setters store their part of the style and ask for a repaint. Those that
 * affect the clipped shape also rebuild the widget mask, as does a resize.
 */
#include "platform/views/View.h"

#include <QPainter>
#include <QRegion>

namespace platform::ui {

View::View(QWidget *parent)
    : QWidget(parent)
{
}

View::View(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
}

void View::setViewStyle(const ViewStyle &style)
{
    m_style = style;
    updateClipMask();
    update();
}

void View::setBackgroundColor(const QColor &color)
{
    m_style.backgroundColor = color;
    // A colour leaves the outline alone, so the mask needs no rebuilding.
    update();
}

void View::setCornerRadius(double radius)
{
    m_style.cornerRadius = radius;
    updateClipMask();
    update();
}

void View::setBorder(double width, const QColor &color)
{
    m_style.borderWidth = width;
    m_style.borderColor = color;
    update();
}

void View::setGradient(const Gradient &gradient)
{
    m_style.gradient = gradient;
    update();
}

void View::setClipsToBounds(bool clips)
{
    m_style.clipsToBounds = clips;
    updateClipMask();
    update();
}

// Empty by default; a subclass draws here, over the background and under the border.
void View::drawContent(QPainter &)
{
}

void View::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF bounds = rect();
    paintViewBackground(painter, bounds, m_style);
    if (m_style.clipsToBounds && m_style.cornerRadius > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(roundedRectPath(bounds, m_style.cornerRadius));
    } else if (m_style.clipsToBounds) {
        painter.setClipRect(bounds);
    }
    drawContent(painter);
    // The clip is lifted first, so the border is not cut by the content's clip path.
    painter.setClipping(false);
    paintViewBorder(painter, bounds, m_style);
}

void View::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The mask is a fixed region made for one size; kept after a resize, it would cut the view to
    // its old outline.
    updateClipMask();
}

void View::updateClipMask()
{
    // Subviews can only be kept inside rounded corners by a widget mask; the
    // view's own drawing is clipped with antialiasing in paintEvent.
    if (m_style.clipsToBounds && m_style.cornerRadius > 0 && !size().isEmpty())
        setMask(QRegion(roundedRectPath(rect(), m_style.cornerRadius).toFillPolygon().toPolygon()));
    else if (!mask().isEmpty())
        clearMask();
}

} // namespace platform::ui

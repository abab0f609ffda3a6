/*
 * Paints an annotation's image at its size in points on a translucent widget. setImage stores the
 * image, fits the widget to it and asks for the repaint that paintEvent carries out.
 */
#include "platform/map/MapAnnotationView.h"

#include <QPainter>

#include <cmath>

namespace platform::map {

MapAnnotationView::MapAnnotationView(const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent)
    , m_reuseIdentifier(reuseIdentifier)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void MapAnnotationView::setImage(const platform::ui::Image &image)
{
    m_image = image;
    const QSizeF size = image.isNull() ? QSizeF() : image.size();
    // Rounded up so a fractional size is not cut off: 10.5 points needs 11.
    resize(int(std::ceil(size.width())), int(std::ceil(size.height())));
    update();
}

void MapAnnotationView::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    platform::ui::drawImage(painter, QRectF(QPointF(), m_image.size()), m_image);
}

} // namespace platform::map

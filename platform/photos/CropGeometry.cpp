#include "platform/photos/CropGeometry.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace platform::photos {

CropGeometry::CropGeometry(QSize imageSize, QRectF cropSquare)
    : m_imageSize(imageSize)
    , m_square(cropSquare)
{
    m_scale = minimumScale();
    m_origin = m_square.center() - QPointF(m_imageSize.width() * m_scale / 2, m_imageSize.height() * m_scale / 2);
    clamp();
}

double CropGeometry::minimumScale() const
{
    const int shortSide = std::min(m_imageSize.width(), m_imageSize.height());
    return shortSide > 0 ? m_square.width() / shortSide : 1.0;
}

double CropGeometry::maximumScale() const
{
    const int shortSide = std::min(m_imageSize.width(), m_imageSize.height());
    return std::max(minimumScale(), m_square.width() / std::min(kMinimumCropPixels, std::max(shortSide, 1)));
}

QRectF CropGeometry::imageRect() const
{
    return QRectF(m_origin, QSizeF(m_imageSize.width() * m_scale, m_imageSize.height() * m_scale));
}

void CropGeometry::panBy(QPointF delta)
{
    m_origin += delta;
    clamp();
}

void CropGeometry::zoomBy(double factor, QPointF anchor)
{
    if (!(factor > 0) || !std::isfinite(factor))
        return;
    const double scale = std::clamp(m_scale * factor, minimumScale(), maximumScale());
    const QPointF pictureAtAnchor = (anchor - m_origin) / m_scale;
    m_scale = scale;
    m_origin = anchor - pictureAtAnchor * m_scale;
    clamp();
}

void CropGeometry::clamp()
{
    const QRectF image = imageRect();
    // The picture's left edge may not pass the square's left edge, nor its
    // right edge the square's right edge; the same vertically.
    // (max before min: rounding never leaves an empty range undefined.)
    m_origin.setX(std::min(std::max(m_origin.x(), m_square.right() - image.width()), m_square.left()));
    m_origin.setY(std::min(std::max(m_origin.y(), m_square.bottom() - image.height()), m_square.top()));
}

QRect CropGeometry::cropRect() const
{
    const int shortSide = std::min(m_imageSize.width(), m_imageSize.height());
    const int side = std::clamp(int(std::lround(m_square.width() / m_scale)), 1, std::max(shortSide, 1));
    const int x = std::clamp(int(std::lround((m_square.left() - m_origin.x()) / m_scale)), 0,
                             m_imageSize.width() - side);
    const int y = std::clamp(int(std::lround((m_square.top() - m_origin.y()) / m_scale)), 0,
                             m_imageSize.height() - side);
    return QRect(x, y, side, side);
}

} // namespace platform::photos

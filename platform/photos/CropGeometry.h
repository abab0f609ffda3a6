#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>

namespace platform::photos {

// Where a picture lies under the crop screen's square: the scale (view
// points per picture pixel) and the picture's top-left corner in view
// points. The picture always covers the square whole, so every crop is a
// full square of real pixels; zooming in stops when the square spans
// kMinimumCropPixels pixels of the picture (or the picture's short side).
class CropGeometry
{
public:
    static constexpr int kMinimumCropPixels = 32;

    CropGeometry() = default;
    // Starts zoomed out as far as allowed, the picture centred on the square.
    CropGeometry(QSize imageSize, QRectF cropSquare);

    QSize imageSize() const { return m_imageSize; }
    QRectF cropSquare() const { return m_square; }
    double scale() const { return m_scale; }
    double minimumScale() const;
    double maximumScale() const;
    // The picture's rectangle in view points.
    QRectF imageRect() const;

    // Moves the picture by `delta` view points, as far as it still covers
    // the square.
    void panBy(QPointF delta);
    // Scales by `factor` about `anchor` (view points), within the limits;
    // the picture point under the anchor stays there unless that would
    // uncover the square.
    void zoomBy(double factor, QPointF anchor);

    // The square of picture pixels under the crop square, inside the picture.
    QRect cropRect() const;

private:
    void clamp();

    QSize m_imageSize;
    QRectF m_square;
    double m_scale = 1.0;
    QPointF m_origin;
};

} // namespace platform::photos

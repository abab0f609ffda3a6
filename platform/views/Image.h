#pragma once

#include "platform/views/EdgeInsets.h"

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>

class QPainter;

namespace platform::ui {

// A bitmap with the phone image's extras: a scale (pixels per point), cap
// insets that make it stretch only in its middle, and a rendering mode that
// says whether a tint colour may recolour it. A null Image stands for "no
// image" and draws nothing.
class Image
{
public:
    enum class RenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

    Image() = default;
    explicit Image(QImage bitmap, double scale = 1.0);

    // The app package's image resource "name" (".png" assumed when the name
    // has no extension); a "name@2x.png" beside it is preferred and read at
    // scale 2. Null when there is no such resource or it does not decode.
    // Decoded once per package and name, and shared after that.
    static Image named(const QString &name);
    // Reads an image file; null when it is missing or does not decode.
    static Image fromFile(const QString &path, double scale = 1.0);

    bool isNull() const { return m_bitmap.isNull(); }
    const QImage &bitmap() const { return m_bitmap; }
    double scale() const { return m_scale; }
    // Size in points (pixels / scale).
    QSizeF size() const;

    EdgeInsets capInsets() const { return m_capInsets; }
    Image resizableWithCapInsets(const EdgeInsets &insets) const;
    bool isResizable() const { return !m_capInsets.isZero(); }

    RenderingMode renderingMode() const { return m_mode; }
    Image withRenderingMode(RenderingMode mode) const;

    bool operator==(const Image &other) const;

private:
    QImage m_bitmap;
    double m_scale = 1.0;
    EdgeInsets m_capInsets;
    RenderingMode m_mode = RenderingMode::Automatic;
};

// Draws `image` filling `target`; a resizable image keeps its caps unscaled
// and stretches the middle. A template image is drawn in `tint` (its shape in
// that colour) when the tint is valid.
void drawImage(QPainter &painter, const QRectF &target, const Image &image, const QColor &tint = {});

} // namespace platform::ui

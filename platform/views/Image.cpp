#include "platform/views/Image.h"

#include "platform/foundation/Bundle.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace platform::ui {

Image::Image(QImage bitmap, double scale)
    : m_bitmap(std::move(bitmap))
    , m_scale(scale > 0.0 ? scale : 1.0)
{
}

Image Image::named(const QString &name)
{
    if (name.isEmpty())
        return {};
    const QFileInfo info(name);
    const QString type = info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix();
    const QString base = info.suffix().isEmpty() ? name : name.left(name.size() - type.size() - 1);
    const Bundle &bundle = Bundle::main();
    const QString retina = bundle.pathForResource(base + QStringLiteral("@2x"), type);
    if (!retina.isEmpty()) {
        Image image = fromFile(retina, 2.0);
        if (!image.isNull())
            return image;
    }
    const QString path = bundle.pathForResource(base, type);
    return path.isEmpty() ? Image() : fromFile(path, 1.0);
}

Image Image::fromFile(const QString &path, double scale)
{
    QImageReader reader(path);
    QImage bitmap = reader.read();
    if (bitmap.isNull())
        return {};
    return Image(std::move(bitmap), scale);
}

QSizeF Image::size() const
{
    return QSizeF(m_bitmap.width() / m_scale, m_bitmap.height() / m_scale);
}

Image Image::resizableWithCapInsets(const EdgeInsets &insets) const
{
    Image copy = *this;
    copy.m_capInsets = insets;
    return copy;
}

Image Image::withRenderingMode(RenderingMode mode) const
{
    Image copy = *this;
    copy.m_mode = mode;
    return copy;
}

bool Image::operator==(const Image &other) const
{
    return m_scale == other.m_scale && m_capInsets == other.m_capInsets && m_mode == other.m_mode
        && m_bitmap == other.m_bitmap;
}

namespace {

QImage tinted(const QImage &source, const QColor &tint)
{
    QImage result = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), tint);
    return result;
}

// Nine-slice drawing: the caps keep their size (in points), the middle
// stretches. Caps larger than the target are shrunk proportionally.
void drawNineSlice(QPainter &painter, const QRectF &target, const QImage &bitmap, double scale,
                   const EdgeInsets &caps)
{
    const double sw = bitmap.width(), sh = bitmap.height();
    const double sl = caps.left * scale, sr = caps.right * scale;
    const double st = caps.top * scale, sb = caps.bottom * scale;
    double tl = caps.left, tr = caps.right, tt = caps.top, tb = caps.bottom;
    if (tl + tr > target.width() && tl + tr > 0) {
        const double f = target.width() / (tl + tr);
        tl *= f;
        tr *= f;
    }
    if (tt + tb > target.height() && tt + tb > 0) {
        const double f = target.height() / (tt + tb);
        tt *= f;
        tb *= f;
    }
    const double xs[] = {0, sl, sw - sr, sw};
    const double ys[] = {0, st, sh - sb, sh};
    const double xt[] = {target.left(), target.left() + tl, target.right() - tr, target.right()};
    const double yt[] = {target.top(), target.top() + tt, target.bottom() - tb, target.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF src(QPointF(xs[col], ys[row]), QPointF(xs[col + 1], ys[row + 1]));
            const QRectF dst(QPointF(xt[col], yt[row]), QPointF(xt[col + 1], yt[row + 1]));
            if (src.width() > 0 && src.height() > 0 && dst.width() > 0 && dst.height() > 0)
                painter.drawImage(dst, bitmap, src);
        }
    }
}

} // namespace

void drawImage(QPainter &painter, const QRectF &target, const Image &image, const QColor &tint)
{
    if (image.isNull() || target.isEmpty())
        return;
    const bool useTint = image.renderingMode() == Image::RenderingMode::AlwaysTemplate && tint.isValid();
    const QImage bitmap = useTint ? tinted(image.bitmap(), tint) : image.bitmap();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (image.isResizable())
        drawNineSlice(painter, target, bitmap, image.scale(), image.capInsets());
    else
        painter.drawImage(target, bitmap);
    painter.restore();
}

} // namespace platform::ui

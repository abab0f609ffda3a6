/*
 * Turns package resources or image files into images measured in points, and paints them. A named
 * lookup tries the shared cache first, then searches the package, decodes the file and stores the
 * result. The variant-making methods return altered copies, so a cached image keeps its own
 * settings. Drawing combines all of these: the rendering mode decides on tinting, then the cap
 * insets choose between a plain stretch and nine slices. The cache, guarded by a mutex, is the
 * only state shared between calls.
 */
#include "platform/views/Image.h"

#include "platform/foundation/Bundle.h"

#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <optional>

namespace platform::ui {

// Zero, negative and NaN scales fail the comparison and become 1.0, so size() has a positive
// divisor.
Image::Image(QImage bitmap, double scale)
    : m_bitmap(std::move(bitmap))
    , m_scale(scale > 0.0 ? scale : 1.0)
{
}

namespace {

// Decoded package images by package and name, as the screens ask for the
// same icons and bar images again and again. Package images never change
// while the program runs; the package path is part of the key because tests
// point the program at packages of their own.
class NamedImageCache
{
public:
    // Returns a copy made under the lock, so a later clear() on another thread can't invalidate
    // what the caller holds.
    std::optional<Image> find(const QString &key) const
    {
        const QMutexLocker lock(&m_mutex);
        const auto found = m_images.constFind(key);
        return found == m_images.cend() ? std::nullopt : std::optional<Image>(*found);
    }
    void insert(const QString &key, const Image &image)
    {
        const QMutexLocker lock(&m_mutex);
        // There is no eviction order: with 256 entries held, the next insert empties the whole
        // table first. Images already handed out keep their pixels through QImage's sharing.
        if (m_images.size() >= kCapacity)
            m_images.clear();
        m_images.insert(key, image);
    }

private:
    static constexpr qsizetype kCapacity = 256;
    mutable QMutex m_mutex;
    QHash<QString, Image> m_images;
};

NamedImageCache &namedImageCache()
{
    static NamedImageCache cache;
    return cache;
}

Image readNamed(const Bundle &bundle, const QString &name)
{
    const QFileInfo info(name);
    const QString type = info.suffix().isEmpty() ? QStringLiteral("png") : info.suffix();
    // The extra 1 removes the dot: "bar.jpg" has 7 characters, less 3 for "jpg" and 1, leaving
    // "bar". The base must lose its extension so that "@2x" lands before it.
    const QString base = info.suffix().isEmpty() ? name : name.left(name.size() - type.size() - 1);
    const QString retina = bundle.pathForResource(base + QStringLiteral("@2x"), type);
    // A retina file that exists but does not decode falls through to the plain one.
    if (!retina.isEmpty()) {
        Image image = Image::fromFile(retina, 2.0);
        if (!image.isNull())
            return image;
    }
    const QString path = bundle.pathForResource(base, type);
    return path.isEmpty() ? Image() : Image::fromFile(path, 1.0);
}

} // namespace

Image Image::named(const QString &name)
{
    if (name.isEmpty())
        return {};
    const Bundle &bundle = Bundle::main();
    const QString key = bundle.bundlePath() + QLatin1Char('\n') + name;
    // The lock is not held while decoding, so two threads missing together may both read the file;
    // the later insert replaces the earlier entry.
    if (auto cached = namedImageCache().find(key))
        return *cached;
    Image image = readNamed(bundle, name);
    // A missing image is looked for again next time: it may be added.
    if (!image.isNull())
        namedImageCache().insert(key, image);
    return image;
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
    // The cheap fields come first; QImage compares pixel contents, which can be slow for large
    // bitmaps.
    return m_scale == other.m_scale && m_capInsets == other.m_capInsets && m_mode == other.m_mode
        && m_bitmap == other.m_bitmap;
}

namespace {

QImage tinted(const QImage &source, const QColor &tint)
{
    // SourceIn keeps the tint only in proportion to the alpha already there, so the format needs
    // an alpha channel. A fully opaque source therefore becomes a solid rectangle of the tint.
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
    // Caps are given in points, but source slices are cut in pixels; the target side below stays
    // in points.
    const double sl = caps.left * scale, sr = caps.right * scale;
    const double st = caps.top * scale, sb = caps.bottom * scale;
    double tl = caps.left, tr = caps.right, tt = caps.top, tb = caps.bottom;
    if (tl + tr > target.width() && tl + tr > 0) {
        // With caps of 10 and 30 in a target 20 wide, f is 0.5: the caps become 5 and 15 and the
        // middle gets no width.
        const double f = target.width() / (tl + tr);
        tl *= f;
        tr *= f;
    }
    if (tt + tb > target.height() && tt + tb > 0) {
        const double f = target.height() / (tt + tb);
        tt *= f;
        tb *= f;
    }
    // Four cuts bound three slices per axis. A bitmap 40 pixels wide at scale 2 with side caps of
    // 8 points is cut at 0, 16, 24 and 40.
    const double xs[] = {0, sl, sw - sr, sw};
    const double ys[] = {0, st, sh - sb, sh};
    const double xt[] = {target.left(), target.left() + tl, target.right() - tr, target.right()};
    const double yt[] = {target.top(), target.top() + tt, target.bottom() - tb, target.bottom()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const QRectF src(QPointF(xs[col], ys[row]), QPointF(xs[col + 1], ys[row + 1]));
            const QRectF dst(QPointF(xt[col], yt[row]), QPointF(xt[col + 1], yt[row + 1]));
            // Skips slices with nothing to show, such as a side whose cap is zero, and inverted
            // ones where the caps overlap in the source.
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

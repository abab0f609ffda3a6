/*
 * Builds images in memory from colours, paths, text and package pictures. The drawing functions
 * check their input and pass a painting lambda to Canvas, which makes the bitmap, lets the lambda
 * work in points and returns the image with its scale. The tinting overload of imageWithImageName
 * works on raw pixels instead, and imageFromResource and resizableImage paint nothing.
 */
#include "app/screenkit/shell/ImageGlobal.h"

#include "platform/foundation/Bundle.h"
#include "platform/text/SystemFont.h"
#include "platform/views/FontMetrics.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

using platform::ui::EdgeInsets;
using platform::ui::Image;

namespace ImageGlobal {

namespace {

// A transparent canvas of `size` points at `scale`, painted in points.
class Canvas
{
public:
    // Sides are rounded to whole pixels: 10.5 points make 21 pixels at scale 2 and 11 at scale 1.
    // A side that rounds to 0 leaves a null bitmap, which draw() answers with a null image.
    Canvas(const QSizeF &size, double scale)
        : m_scale(scale)
        , m_bitmap(QSize(std::lround(size.width() * scale), std::lround(size.height() * scale)),
                   QImage::Format_ARGB32_Premultiplied)
    {
        if (!m_bitmap.isNull())
            m_bitmap.fill(Qt::transparent);
    }

    bool isValid() const { return !m_bitmap.isNull(); }

    // Good for one call, since the bitmap is moved into the returned image.
    template <typename Draw>
    Image draw(Draw &&draw)
    {
        if (!isValid())
            return {};
        {
            // The inner block ends the painter before the bitmap is moved away; a painter must not
            // outlive the image it paints on.
            QPainter painter(&m_bitmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // From here one unit is one point: at scale 2 a 10-point side covers 20 pixels.
            painter.scale(m_scale, m_scale);
            draw(painter);
        }
        return Image(std::move(m_bitmap), m_scale);
    }

private:
    double m_scale;
    QImage m_bitmap;
};

bool drawable(const QSizeF &size)
{
    // Negative and NaN sides fail these comparisons just as zero does.
    return size.width() > 0 && size.height() > 0;
}

} // namespace

double screenScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

Image imageWithColor(const QColor &color, const QSizeF &size)
{
    if (!drawable(size))
        return {};
    return Canvas(size, screenScale()).draw([&](QPainter &p) { p.fillRect(QRectF(QPointF(), size), color); });
}

Image rectImageWithSize(const QSizeF &size, const QColor &color, double cornerRadius)
{
    return rectImageWithSize(size, color, RectCornerAllCorners, QSizeF(cornerRadius, cornerRadius));
}

Image rectImageWithSize(const QSizeF &size, const QColor &color, unsigned corners, const QSizeF &cornerRadii)
{
    if (!drawable(size))
        return {};
    return Canvas(size, screenScale()).draw([&](QPainter &p) {
        p.fillPath(roundedCornersPath(QRectF(QPointF(), size), corners, cornerRadii), color);
    });
}

Image resizableRectImageWithColor(const QColor &color, double cornerRadius)
{
    const double r = std::max(0.0, cornerRadius);
    // A radius of 8 gives a side of 17: two caps of 8 hold the round corners undistorted and leave
    // one point to stretch. A negative radius counts as 0 and gives a single point without caps.
    const double side = 2 * r + 1;
    return rectImageWithSize(QSizeF(side, side), color, r).resizableWithCapInsets(EdgeInsets::uniform(r));
}

Image imageOverlayedByColor(const Image &image, const QColor &color, double cornerRadius)
{
    if (image.isNull())
        return {};
    const QSizeF size = image.size();
    return Canvas(size, image.scale()).draw([&](QPainter &p) {
        // The picture goes first and the colour over it, transparent parts of the picture
        // included, so an opaque colour would hide the picture.
        p.drawImage(QRectF(QPointF(), size), image.bitmap());
        // A missing colour overlays nothing (the plain image).
        if (color.isValid())
            p.fillPath(roundedCornersPath(QRectF(QPointF(), size), RectCornerAllCorners,
                                          QSizeF(cornerRadius, cornerRadius)),
                       color);
    });
}

Image resizableImage(const Image &image)
{
    const double h = image.size().height(), w = image.size().width();
    EdgeInsets caps;
    // The trailing caps take what is left after one point: a height of 5 gives 2 and 2, a height
    // of 4 gives 2 and 1.
    caps.top = std::floor(h / 2);
    caps.left = std::floor(w / 2);
    caps.bottom = h - caps.top - 1;
    caps.right = w - caps.left - 1;
    return image.resizableWithCapInsets(caps);
}

Image imageFromResource(const QString &name, const QString &type)
{
    const QString path = platform::Bundle::main().pathForResource(name, type);
    if (path.isEmpty())
        return {};
    // Files named like "icon@2x" hold two pixels per point.
    const QString base = QFileInfo(name).fileName();
    // The suffix is looked for at the end of the name, which works because the file type is passed
    // separately. A "@3x" file 60 pixels wide becomes 20 points wide.
    const double scale = base.endsWith(QLatin1String("@3x")) ? 3.0 : base.endsWith(QLatin1String("@2x")) ? 2.0 : 1.0;
    return Image::fromFile(path, scale).withRenderingMode(Image::RenderingMode::AlwaysOriginal);
}

// The whole picture is stretched to `size`, so its proportions change unless `size` shares them.
Image imageWithImageName(const QString &name, const QSizeF &size)
{
    const Image source = Image::named(name);
    if (source.isNull() || !drawable(size))
        return {};
    // Drawn upright: the phone's raw bitmap drawing came out upside down,
    // which no caller wants.
    return Canvas(size, 1.0).draw([&](QPainter &p) { p.drawImage(QRectF(QPointF(), size), source.bitmap()); });
}

Image imageWithImageName(const QString &name, const QColor &bgColor)
{
    const Image source = Image::named(name);
    if (source.isNull())
        return {};
    QImage tinted(source.bitmap().size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(bgColor);
    QPainter painter(&tinted);
    // DestinationIn multiplies the fill by the picture's alpha: opaque pixels keep the colour,
    // transparent ones clear it, and the picture's own colours play no part.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    // Pixel onto pixel: a double-density source drawn at its point size
    // would mask only a quarter of the fill and leave the rest solid.
    painter.drawImage(QRect(QPoint(), tinted.size()), source.bitmap());
    // This painter is still in scope at the move below, so it has to let go of the bitmap here.
    painter.end();
    return Image(std::move(tinted), source.scale());
}

Image imageWithText(const QString &text, const QColor &bgColor, const QSizeF &size)
{
    return imageWithText(text, platform::ui::systemFontOfSize(14), bgColor, size);
}

Image imageWithText(const QString &text, const QFont &font, const QColor &bgColor, const QSizeF &size,
                    double /*lineWidth*/)
{
    if (!drawable(size))
        return {};
    return Canvas(size, screenScale()).draw([&](QPainter &p) {
        const double w = size.width(), h = size.height();
        const double radius = std::min(w, h) / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(bgColor);
        // A 60 by 40 image gets a disc of radius 20 around (30, 20), clear of the left and right
        // edges.
        p.drawEllipse(QPointF(w / 2, h / 2), radius, radius);

        const double lineHeight = platform::ui::FontMetrics::lineHeight(font);
        // The band is one line high and centred: in a height of 40 a line of 17 starts at 11.5.
        const QRectF band(0, (h - lineHeight) / 2, w, lineHeight);
        const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, w);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(band, Qt::AlignCenter | Qt::TextSingleLine, shown);
    });
}

Image circleWithText(const QString &text, const QFont &font, const QColor &bgColor, double diameter)
{
    return imageWithText(text, font, bgColor, QSizeF(diameter, diameter));
}

} // namespace ImageGlobal

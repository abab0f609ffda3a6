/*
 * Renders a widget to a pixmap and paints it back faded and transformed, over a tinted, blurred
 * copy of itself when it has a shadow. The ViewLayer functions keep no state of their own: setters
 * find or create the LayerEffect on the widget and change it there, getters read it or fall back
 * to defaults. A changed transform or shadow announces new bounds before asking for a repaint,
 * because boundingRectFor() and draw() have to agree on the geometry.
 */
#include "platform/views/LayerEffect.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform::ui {

namespace {

// One horizontal or vertical box-blur pass over premultiplied ARGB pixels.
void boxBlurPass(QImage &image, int radius, bool horizontal)
{
    const int w = image.width(), h = image.height();
    const int lines = horizontal ? h : w, length = horizontal ? w : h;
    // The pass writes into the image it reads, so each line is copied first; otherwise pixels
    // already blurred would enter later sums.
    std::vector<QRgb> line(length);
    const int window = 2 * radius + 1;
    for (int l = 0; l < lines; ++l) {
        auto pixel = [&](int i) -> QRgb & {
            return horizontal ? reinterpret_cast<QRgb *>(image.scanLine(l))[i]
                              : reinterpret_cast<QRgb *>(image.scanLine(i))[l];
        };
        for (int i = 0; i < length; ++i)
            line[i] = pixel(i);
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            // Pixels beyond the ends count as transparent while the divisor stays the full window,
            // so the blur fades out at the border. With radius 1, a lone alpha of 90 becomes 30,
            // 30, 30.
            if (i < 0 || i >= length)
                return;
            const QRgb c = line[i];
            sum[0] += sign * qAlpha(c);
            sum[1] += sign * qRed(c);
            sum[2] += sign * qGreen(c);
            sum[3] += sign * qBlue(c);
        };
        for (int i = -radius; i <= radius; ++i)
            add(i, 1);
        // At step i the sums cover i - radius to i + radius; dropping one pixel and adding one
        // keeps the cost per pixel the same for any radius.
        for (int i = 0; i < length; ++i) {
            pixel(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

QImage shadowImage(const QPixmap &source, const Shadow &shadow)
{
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&image);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        QColor color = shadow.color;
        color.setAlphaF(float(std::clamp(color.alphaF() * shadow.opacity, 0.0, 1.0)));
        p.fillRect(image.rect(), color);
    }
    // Half the shadow radius, in device pixels: radius 6 gives 3 at ratio 1 and 6 at ratio 2. A
    // result of 0 leaves the edge sharp.
    const int radius = int(std::lround(shadow.radius * source.devicePixelRatio() / 2));
    if (radius > 0) {
        // Three box passes approximate a gaussian blur.
        for (int i = 0; i < 3; ++i) {
            boxBlurPass(image, radius, true);
            boxBlurPass(image, radius, false);
        }
    }
    image.setDevicePixelRatio(source.devicePixelRatio());
    return image;
}

} // namespace

LayerEffect::LayerEffect(QObject *parent)
    : QGraphicsEffect(parent)
{
}

void LayerEffect::setOpacity(double opacity)
{
    // Clamped before the comparison, so repeating an out-of-range value causes no repaint. Opacity
    // does not enter boundingRectFor(), hence no bounds update.
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void LayerEffect::setLayerTransform(const QTransform &transform)
{
    if (transform == m_transform)
        return;
    m_transform = transform;
    updateBoundingRect();
    update();
}

void LayerEffect::setShadow(const Shadow &shadow)
{
    if (shadow == m_shadow)
        return;
    m_shadow = shadow;
    updateBoundingRect();
    update();
}

bool LayerEffect::hasShadow() const
{
    return m_shadow.opacity > 0 && m_shadow.color.isValid() && m_shadow.color.alpha() > 0;
}

QTransform LayerEffect::aboutCentre(const QRectF &rect) const
{
    // Moves the centre to the origin, transforms, then moves back; QTransform products apply from
    // left to right. Scaling a 100 by 50 rectangle at the origin by 2 keeps (50, 25) in place and
    // sends (0, 0) to (-50, -25).
    const QPointF c = rect.center();
    return QTransform::fromTranslate(-c.x(), -c.y()) * m_transform * QTransform::fromTranslate(c.x(), c.y());
}

QRectF LayerEffect::boundingRectFor(const QRectF &sourceRect) const
{
    QRectF result = sourceRect;
    if (hasShadow()) {
        const double spread = std::max(0.0, m_shadow.radius) * 2;
        result |= sourceRect.translated(m_shadow.offset).adjusted(-spread, -spread, spread, spread);
    }
    // Mapped about the centre of the source, not of the rectangle grown by the shadow, as draw()
    // does.
    if (!m_transform.isIdentity())
        result = aboutCentre(sourceRect).mapRect(result);
    return result;
}

void LayerEffect::draw(QPainter *painter)
{
    if (m_opacity <= 0.0)
        return;
    if (m_opacity >= 1.0 && m_transform.isIdentity() && !hasShadow()) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    painter->save();
    if (!m_transform.isIdentity()) {
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        // The layer's transform comes first, then the painter's own, so the widget's place in its
        // window is kept.
        painter->setWorldTransform(aboutCentre(sourceBoundingRect(Qt::LogicalCoordinates)) * painter->worldTransform());
    }
    // Multiplied, so an opacity already set on the painter still counts. The shadow is drawn
    // before the pixmap to lie beneath it.
    painter->setOpacity(painter->opacity() * m_opacity);
    if (hasShadow())
        painter->drawImage(QPointF(offset) + m_shadow.offset, shadowImage(pixmap, m_shadow));
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

namespace ViewLayer {

namespace {

const LayerEffect *find(const QWidget *view)
{
    // Null for a null view, for one without an effect and for one with another kind of effect; the
    // getters then answer with defaults and install nothing.
    return view ? qobject_cast<const LayerEffect *>(view->graphicsEffect()) : nullptr;
}

LayerEffect *ensure(QWidget *view)
{
    if (auto *effect = qobject_cast<LayerEffect *>(view->graphicsEffect()))
        return effect;
    auto *effect = new LayerEffect(view);
    view->setGraphicsEffect(effect); // takes ownership, deletes any previous effect
    return effect;
}

} // namespace

double alpha(const QWidget *view)
{
    const LayerEffect *effect = find(view);
    return effect ? effect->opacity() : 1.0;
}

void setAlpha(QWidget *view, double alpha)
{
    if (view)
        ensure(view)->setOpacity(alpha);
}

QTransform transform(const QWidget *view)
{
    const LayerEffect *effect = find(view);
    return effect ? effect->layerTransform() : QTransform();
}

void setTransform(QWidget *view, const QTransform &transform)
{
    if (view)
        ensure(view)->setLayerTransform(transform);
}

Shadow shadow(const QWidget *view)
{
    const LayerEffect *effect = find(view);
    return effect ? effect->shadow() : Shadow();
}

void setShadow(QWidget *view, const Shadow &shadow)
{
    if (view)
        ensure(view)->setShadow(shadow);
}

} // namespace ViewLayer

} // namespace platform::ui

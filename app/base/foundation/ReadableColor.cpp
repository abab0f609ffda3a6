#include "app/base/foundation/ReadableColor.h"

#include <algorithm>
#include <cmath>

namespace ReadableColor {

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// A tone as the screen shows it, in whole 8-bit channels: a tone found to
// read by its finer channels may round to one just below the ratio.
QColor asShown(const QColor &color)
{
    return QColor::fromRgba(color.rgba());
}

} // namespace

double relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor darkenedToRead(const QColor &color, const QColor &background, double ratio)
{
    if (contrastRatio(color, background) >= ratio)
        return color;
    // Every channel scaled down alike keeps the hue and the saturation; a
    // small step at a time gives the lightest tone that reads.
    const QColor rgb = color.toRgb();
    for (int step = 99; step >= 0; --step) {
        const double scale = step / 100.0;
        const QColor darker = asShown(QColor::fromRgbF(float(rgb.redF() * scale), float(rgb.greenF() * scale),
                                                       float(rgb.blueF() * scale), rgb.alphaF()));
        if (contrastRatio(darker, background) >= ratio)
            return darker;
    }
    return QColor::fromRgbF(0, 0, 0, rgb.alphaF());
}

QColor lightenedToRead(const QColor &color, const QColor &background, double ratio)
{
    if (contrastRatio(color, background) >= ratio)
        return color;
    // Mixed with white, every channel moves towards full alike: the hue is
    // kept, the saturation drops. A small step at a time gives the most
    // saturated tone that reads.
    const QColor rgb = color.toRgb();
    for (int step = 1; step <= 100; ++step) {
        const double amount = step / 100.0;
        const QColor lighter = asShown(QColor::fromRgbF(float(rgb.redF() + (1 - rgb.redF()) * amount),
                                                        float(rgb.greenF() + (1 - rgb.greenF()) * amount),
                                                        float(rgb.blueF() + (1 - rgb.blueF()) * amount), rgb.alphaF()));
        if (contrastRatio(lighter, background) >= ratio)
            return lighter;
    }
    return QColor::fromRgbF(1, 1, 1, rgb.alphaF());
}

} // namespace ReadableColor

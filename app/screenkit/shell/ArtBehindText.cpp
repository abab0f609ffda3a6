/*
 * Keeps white text and coloured highlights readable on a trainer's picture. One part darkens the
 * picture with the weakest black layer that gives white enough contrast on its light areas; the
 * other pales a highlight until it stands out from the lightest grey that the same contrast limit
 * allows. Both try steps of 5 % and stop at the first that passes, so the colours change as little
 * as needed.
 */
#include "app/screenkit/shell/ArtBehindText.h"

#include "app/base/foundation/ReadableColor.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ArtBehindText {

namespace {

// Above 4.5:1: text is anti-aliased at its edges and its thin strokes
// never quite reach their full colour.
constexpr double kWhiteOnArt = 5.0;

// The lightest the art shows under its scrim: the grey white reads on at
// kWhiteOnArt.
QColor lightestUnderScrim()
{
    for (int level = 255; level > 0; --level) {
        const QColor grey(level, level, level);
        if (ReadableColor::contrastRatio(Qt::white, grey) >= kWhiteOnArt)
            return grey;
    }
    return Qt::black;
}

} // namespace

QColor readableOnArt(const QColor &colour, double ratio)
{
    const QColor behind = lightestUnderScrim();
    const QColor rgb = colour.toRgb();
    for (int percent = 0; percent < 100; percent += 5) {
        const double amount = percent / 100.0;
        // Moves each channel the same share of its way to 255: at 20 % a channel of 100 becomes
        // 131. The result is opaque even if the colour had alpha, and a ratio that no step reaches
        // ends in white.
        const QColor shown(int(std::lround(rgb.red() + (255 - rgb.red()) * amount)),
                           int(std::lround(rgb.green() + (255 - rgb.green()) * amount)),
                           int(std::lround(rgb.blue() + (255 - rgb.blue()) * amount)));
        if (ReadableColor::contrastRatio(shown, behind) >= ratio)
            return shown;
    }
    return Qt::white;
}

QImage dimmedForWhiteText(const QImage &art)
{
    if (art.isNull())
        return art;
    // The lightest twentieth of the art, from a small copy of it.
    const QImage sample =
        art.scaled(48, 48, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
    std::vector<QColor> shown;
    for (int y = 0; y < sample.height(); ++y)
        for (int x = 0; x < sample.width(); ++x)
            if (const QColor colour = sample.pixelColor(x, y); colour.alpha() > 0)
                shown.push_back(colour);
    if (shown.empty())
        return art;
    // With all 2304 sample pixels in use this is index 2188. nth_element puts there the pixel a
    // full sort would, without sorting the rest; the ones behind it may be lighter still.
    const auto light = shown.begin() + qsizetype(double(shown.size()) * 0.95);
    std::nth_element(shown.begin(), light, shown.end(), [](const QColor &a, const QColor &b) {
        return ReadableColor::relativeLuminance(a) < ReadableColor::relativeLuminance(b);
    });
    int percent = 0;
    for (; percent < 100; percent += 5) {
        // Black at a given opacity scales each channel by what is left: white becomes about grey
        // 115 at 55 % and grey 102 at 60 %, the first step that passes.
        const double keep = 1.0 - percent / 100.0;
        const QColor under = QColor::fromRgbF(float(light->redF() * keep), float(light->greenF() * keep),
                                              float(light->blueF() * keep));
        if (ReadableColor::contrastRatio(Qt::white, under) >= kWhiteOnArt)
            break;
    }
    if (percent == 0)
        return art;
    QImage dimmed = art.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&dimmed);
    // SourceAtop keeps the alpha of the art, so the black falls only where the art has pixels.
    painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    painter.fillRect(dimmed.rect(), QColor(0, 0, 0, percent * 255 / 100));
    painter.end();
    return dimmed;
}

} // namespace ArtBehindText

#pragma once

#include <QColor>

// Text and marks that must read on the colour behind them: the contrast of
// two colours by their relative luminance (sRGB, as readability guidelines
// measure it), and a colour's darker tone that reaches a contrast.
namespace ReadableColor {

// The least contrast at which text of ordinary size reads.
inline constexpr double kReadableContrast = 4.5;
// What the colour of small type (14 px and under) takes to read: its thin
// strokes, anti-aliased, never show the full colour.
inline constexpr double kSmallTextContrast = 5.0;

// From 0 (black) to 1 (white); alpha is ignored.
double relativeLuminance(const QColor &color);
// From 1 (the same luminance) to 21 (black on white), either way round.
double contrastRatio(const QColor &a, const QColor &b);
// `color` itself when it reaches `ratio` against `background`; otherwise its
// darker tone of the same hue that first does (black at the most). Alpha kept.
QColor darkenedToRead(const QColor &color, const QColor &background, double ratio = kReadableContrast);
// `color` itself when it reaches `ratio` against `background`; otherwise its
// lighter tone of the same hue (mixed with white) that first does (white at
// the most). Alpha kept.
QColor lightenedToRead(const QColor &color, const QColor &background, double ratio = kReadableContrast);

} // namespace ReadableColor

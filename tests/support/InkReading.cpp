#include "tests/support/InkReading.h"

#include <QFontInfo>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kova::test {

namespace {

// The ink the letters' strokes show: of the pixels between `background`
// and `ink` (near the line from one to the other in colour, so that art
// behind the text does not count), at least a quarter of the way to the ink,
// the colour the strongest twentieth reach. Where strokes are a few pixels
// wide many pixels show the ink itself; where they are as thin as a pixel,
// anti-aliased over two, few do, and the letters read paler than their
// colour (at 12 px a grey of 4.54:1 on white reads 4.42).
QColor strokesBetween(const std::vector<QColor> &inside, const QColor &background, const QColor &ink)
{
    const double dr = ink.red() - background.red(), dg = ink.green() - background.green(),
                 db = ink.blue() - background.blue();
    const double length2 = dr * dr + dg * dg + db * db;
    if (length2 < 1)
        return ink;
    constexpr double kOffTheLine = 16; // in 0-255 units of colour
    std::vector<double> ways;
    for (const QColor &pixel : inside) {
        const double pr = pixel.red() - background.red(), pg = pixel.green() - background.green(),
                     pb = pixel.blue() - background.blue();
        const double way = (pr * dr + pg * dg + pb * db) / length2;
        const double offR = pr - way * dr, offG = pg - way * dg, offB = pb - way * db;
        if (way >= 0.25 && offR * offR + offG * offG + offB * offB <= kOffTheLine * kOffTheLine)
            ways.push_back(std::min(1.0, way));
    }
    // Too few to say: a mark of a pixel or two.
    if (ways.size() < 8)
        return ink;
    std::sort(ways.begin(), ways.end());
    const double way = ways[ways.size() * 19 / 20];
    const auto mix = [way](int from, int to) { return int(std::lround(from + (to - from) * way)); };
    return QColor(mix(background.red(), ink.red()), mix(background.green(), ink.green()),
                  mix(background.blue(), ink.blue()));
}

} // namespace

double relativeLuminance(const QColor &color)
{
    const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double neededContrast(const QFont &font)
{
    const QFontInfo info(font);
    const bool large = info.pixelSize() >= 24 || (info.bold() && info.pixelSize() >= 19);
    return large ? 3.0 : 4.5;
}

double neededColourContrast(const QFont &font)
{
    constexpr double kSmallTextColour = 4.7;
    const double size = neededContrast(font);
    return size < 4.5 || QFontInfo(font).pixelSize() >= 14 ? size : std::max(size, kSmallTextColour);
}

TextReading readingIn(const QImage &shot, const QRect &area, Qt::Edges cut)
{
    const int scale = std::max(1, int(std::lround(shot.devicePixelRatio())));
    const QRect pixels = QRect(area.topLeft() * scale, area.size() * scale).intersected(shot.rect());
    constexpr int kRim = 2;
    std::vector<QColor> rim, inside;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        for (int x = pixels.left(); x <= pixels.right(); ++x) {
            const bool onRim = (x < pixels.left() + kRim && !cut.testFlag(Qt::LeftEdge))
                               || (x > pixels.right() - kRim && !cut.testFlag(Qt::RightEdge))
                               || (y < pixels.top() + kRim && !cut.testFlag(Qt::TopEdge))
                               || (y > pixels.bottom() - kRim && !cut.testFlag(Qt::BottomEdge));
            (onRim ? rim : inside).push_back(shot.pixelColor(x, y));
        }
    }
    // Cut on every side: the whole rim is all there is to read.
    if (rim.empty() && cut)
        return readingIn(shot, area, {});
    TextReading reading;
    reading.place = area;
    if (rim.empty() || inside.empty())
        return reading;
    std::sort(rim.begin(), rim.end(),
              [](const QColor &a, const QColor &b) { return relativeLuminance(a) < relativeLuminance(b); });
    const QColor rimMiddle = rim[rim.size() / 2];
    std::sort(inside.begin(), inside.end(), [&rimMiddle](const QColor &a, const QColor &b) {
        return contrastRatio(a, rimMiddle) < contrastRatio(b, rimMiddle);
    });
    reading.ink = inside[std::min(inside.size() - 1, size_t(double(inside.size()) * 0.995))];
    std::sort(rim.begin(), rim.end(), [&reading](const QColor &a, const QColor &b) {
        return contrastRatio(a, reading.ink) < contrastRatio(b, reading.ink);
    });
    reading.background = rim[rim.size() / 10];
    reading.ratio = contrastRatio(reading.ink, reading.background);
    reading.strokes = strokesBetween(inside, reading.background, reading.ink);
    reading.strokeRatio = contrastRatio(reading.strokes, reading.background);
    return reading;
}

int inkHeight(const QImage &shot, const QRect &area, const TextReading &reading)
{
    const int scale = std::max(1, int(std::lround(shot.devicePixelRatio())));
    const QRect pixels = QRect(area.topLeft() * scale, area.size() * scale).intersected(shot.rect());
    const QColor &ink = reading.ink, &background = reading.background;
    const double dr = ink.red() - background.red(), dg = ink.green() - background.green(),
                 db = ink.blue() - background.blue();
    const double length2 = dr * dr + dg * dg + db * db;
    if (length2 < 1)
        return 0;
    int tallest = 0, run = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y) {
        bool letters = false;
        for (int x = pixels.left(); x <= pixels.right() && !letters; ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            const double way = ((pixel.red() - background.red()) * dr + (pixel.green() - background.green()) * dg
                                + (pixel.blue() - background.blue()) * db)
                               / length2;
            letters = way >= 0.5;
        }
        run = letters ? run + 1 : 0;
        tallest = std::max(tallest, run);
    }
    return (tallest + scale - 1) / scale;
}

} // namespace kova::test

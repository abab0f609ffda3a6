#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kova::test {

// The contrast ratio of two colours by their relative luminance (1 to 21).
inline double contrastRatio(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whether `focused`, a screen with the focus on the control at `area`
// (window coordinates), shows a focus ring there that `plain`, the same
// screen without that focus, lacks: on each of the four sides, across the
// middle of the side, some pixel of the area's outer `band` points reads at
// a contrast of at least `minimum` against the same pixel of `plain`, that
// is against what is drawn behind the ring.
inline ::testing::AssertionResult showsFocusRingAround(const QImage &focused, const QImage &plain, const QRect &area,
                                                       int band = 4, double minimum = 3.0)
{
    struct Side
    {
        const char *name;
        QPoint start; // the edge pixel at the side's middle
        QPoint inward;
    };
    // The images may be drawn at a device scale; `area` is in points.
    const double scale = focused.devicePixelRatio();
    const QRect pixels(QPoint(int(area.x() * scale), int(area.y() * scale)),
                       QSize(int(area.width() * scale), int(area.height() * scale)));
    band = int(band * scale);
    const QPoint centre = pixels.center();
    const Side sides[] = {{"top", {centre.x(), pixels.top()}, {0, 1}},
                          {"bottom", {centre.x(), pixels.bottom()}, {0, -1}},
                          {"left", {pixels.left(), centre.y()}, {1, 0}},
                          {"right", {pixels.right(), centre.y()}, {-1, 0}}};
    QStringList missing;
    for (const Side &side : sides) {
        double best = 1.0;
        for (int depth = 0; depth < band; ++depth) {
            // A few pixels along the side, so one glyph or edge does not decide.
            for (int along = -3; along <= 3; ++along) {
                const QPoint across = side.inward.x() != 0 ? QPoint(0, along) : QPoint(along, 0);
                const QPoint at = side.start + side.inward * depth + across;
                if (!focused.rect().contains(at) || !plain.rect().contains(at))
                    continue;
                best = std::max(best, contrastRatio(focused.pixelColor(at), plain.pixelColor(at)));
            }
        }
        if (best < minimum)
            missing << QStringLiteral("%1 (%2:1)").arg(QLatin1String(side.name)).arg(best, 0, 'f', 2);
    }
    if (missing.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no focus ring that reads at " << minimum << ":1 on the "
                                         << qPrintable(missing.join(QStringLiteral(", "))) << " of (" << area.x()
                                         << ", " << area.y() << ", " << area.width() << " x " << area.height()
                                         << ")";
}

} // namespace kova::test

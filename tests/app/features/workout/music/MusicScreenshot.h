#pragma once

#include "tests/support/Screenshot.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace kova::test {

// Renders the window offscreen into build/screenshots/workout/, for people
// to look at, with the alerts on screen where the program shows them.
inline QImage saveMusicShot(QWidget &window, const QString &name)
{
    return saveScreenshot(window, QStringLiteral(KOVA_WORKOUT_SCREENSHOT_DIR) + QLatin1Char('/') + name);
}

inline QColor pixelAt(const QImage &shot, int x, int y)
{
    const int scale = int(shot.devicePixelRatio());
    return shot.pixelColor(x * scale, y * scale);
}

} // namespace kova::test

#pragma once

#include "tests/support/Screenshot.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace selector_test {

// Renders a widget offscreen into the build folder, for people to look at.
inline QImage saveShot(QWidget &widget, const QString &name)
{
    const QString path = QStringLiteral(KOVA_WORKOUT_SCREENSHOT_DIR) + QLatin1Char('/') + name;
    return kova::test::saveScreenshot(widget, path);
}

// The colour at a point of a shot, in points.
inline QColor pixelAt(const QImage &shot, QPoint point)
{
    const int scale = int(shot.devicePixelRatio());
    return shot.pixelColor(point.x() * scale, point.y() * scale);
}

} // namespace selector_test

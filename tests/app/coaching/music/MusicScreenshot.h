#pragma once

#include "platform/views/AlertView.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace kova::test {

// Renders the window offscreen into build/screenshots/workout/, for people
// to look at; alerts on screen are drawn over it, centred on a dimmed
// screen, as they appear.
inline QImage saveMusicShot(QWidget &window, const QString &name)
{
    QImage shot = window.grab().toImage();
    const auto alerts = platform::ui::AlertView::visibleAlerts();
    if (!alerts.isEmpty()) {
        QPainter painter(&shot);
        const QSize size = shot.deviceIndependentSize().toSize();
        painter.fillRect(QRect(QPoint(), size), QColor(0, 0, 0, 100));
        for (platform::ui::AlertView *alert : alerts) {
            const QImage card = alert->grab().toImage();
            const QSize cardSize = card.deviceIndependentSize().toSize();
            painter.drawImage(QRect(QPoint((size.width() - cardSize.width()) / 2, (size.height() - cardSize.height()) / 2),
                                    cardSize),
                              card);
        }
    }
    const QString path = QStringLiteral(KOVA_WORKOUT_SCREENSHOT_DIR) + QLatin1Char('/') + name;
    EXPECT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    EXPECT_TRUE(shot.save(path)) << qPrintable(path);
    return shot;
}

inline QColor pixelAt(const QImage &shot, int x, int y)
{
    const int scale = int(shot.devicePixelRatio());
    return shot.pixelColor(x * scale, y * scale);
}

} // namespace kova::test

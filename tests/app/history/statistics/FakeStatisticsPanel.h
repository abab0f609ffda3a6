/*
 * A plain widget that keeps what a screen hands it in public fields and paints a map box, a row of
 * three figures and a message from them. A test registers it under the nib name before the screen
 * loads its panel, and unregisters it afterwards. Callbacks are only stored, so the test calls
 * them itself to act as a button press.
 */
#pragma once

#include "app/history/GpsRoutePoint.h"
#include "app/history/statistics/ExerciseStatisticsViewProtocol.h"
#include "app/shell/NibRegistry.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>

namespace kova::test {

// Stands in for the statistics panel (nib "ExerciseStatisticGPSView"):
// records what the screen tells it and draws the figures, and the route
// points it was given (else a no-GPS notice), so screenshots show them.
class FakeStatisticsPanel : public QWidget, public ExerciseStatisticsViewProtocol
{
public:
    QString comment;
    bool requireWeight = false;
    // Holds the info maps in the order they came; painting uses the last one, while tests can
    // check the whole sequence.
    QList<QVariantMap> figures;
    // Empty until the screen sets it, and calling an empty std::function throws.
    std::function<void()> editDistance;
    std::function<void()> requireWeightBlock;
    std::shared_ptr<GPSRouteGenerator> generator;
    // The panel does not fill this from the generator: a test must put the points in itself for a
    // route to be drawn.
    QList<GpsRoutePoint> routePoints;

    QString conmments() const override { return comment; }
    void showRequireWeightInfo(bool show) override { requireWeight = show; }
    void showStatisticInfo(const QVariantMap &info) override
    {
        figures.append(info);
        update();
    }
    void editDistanceButtonClicked(std::function<void()> block) override { editDistance = std::move(block); }
    void requireWeightButtonClicked(std::function<void()> block) override { requireWeightBlock = std::move(block); }
    bool respondsToShowGPSRoute() const override { return true; }
    void showGPSRouteWithRouteGenerator(std::shared_ptr<GPSRouteGenerator> routeGenerator) override
    {
        generator = std::move(routeGenerator);
    }

    static void registerNib()
    {
        NibRegistry::shared().registerNib(QStringLiteral("ExerciseStatisticGPSView"), [](QObject *) {
            // The owner argument is ignored and the panel gets no parent, so it lives until the
            // loading side parents or deletes it.
            return QList<QObject *>{new FakeStatisticsPanel};
        });
    }
    static void unregisterNib() { NibRegistry::shared().unregisterNib(QStringLiteral("ExerciseStatisticGPSView")); }

    // Leaves room for the text below. In a 300 by 400 panel the box is 280 by 270 and ends at y
    // 280, ten pixels above the figures at 290.
    QRect mapRect() const { return QRect(10, 10, width() - 20, height() - 130); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(0, 0, 0, 90));
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(rect(), 8, 8);
        painter.setBrush(QColor(225, 232, 220));
        painter.drawRect(mapRect());
        // Both are needed: a generator without points, or points without a generator, gives the
        // notice.
        if (generator && !routePoints.isEmpty()) {
            // Each bound starts at the opposite end of its range, so the first point replaces it.
            double minLat = 90, maxLat = -90, minLon = 180, maxLon = -180;
            for (const GpsRoutePoint &p : routePoints) {
                minLat = std::min(minLat, p.latitude);
                maxLat = std::max(maxLat, p.latitude);
                minLon = std::min(minLon, p.longitude);
                maxLon = std::max(maxLon, p.longitude);
            }
            const QRectF area = QRectF(mapRect()).adjusted(20, 20, -20, -20);
            QPainterPath path;
            for (int i = 0; i < routePoints.size(); ++i) {
                // Longitude runs left to right and latitude bottom to top, as y grows downwards.
                // With longitudes from 10.0 to 10.4 and an area 240 wide, 10.1 lands 60 pixels
                // from the left. The 1e-9 floor avoids dividing by zero when all points share a
                // coordinate. The axes scale separately, so the route fills the area and does not
                // keep its proportions.
                const QPointF point(area.left() + (routePoints[i].longitude - minLon) / std::max(1e-9, maxLon - minLon) * area.width(),
                                    area.bottom() - (routePoints[i].latitude - minLat) / std::max(1e-9, maxLat - minLat) * area.height());
                i == 0 ? path.moveTo(point) : path.lineTo(point);
            }
            // Without this the path would be filled with the map colour, since the painter closes
            // open paths when filling.
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(230, 40, 40), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPath(path);
        } else {
            painter.setPen(QColor(90, 90, 90));
            painter.drawText(mapRect(), Qt::AlignCenter, QStringLiteral("No GPS"));
        }
        const QVariantMap info = figures.isEmpty() ? QVariantMap() : figures.last();
        painter.setPen(Qt::white);
        QFont big = font();
        big.setPixelSize(22);
        painter.setFont(big);
        const int y = height() - 110;
        // A missing key gives an empty string, so before the first info arrives only the fixed
        // text is drawn.
        const QString figuresLine[] = {
            info.value(QStringLiteral("totoalDistance")).toString() + QLatin1Char(' ')
                + info.value(QStringLiteral("distance")).toString(),
            info.value(QStringLiteral("totoalTime")).toString(),
            info.value(QStringLiteral("calories")).toString() + QStringLiteral(" cal"),
        };
        const int third = width() / 3;
        for (int i = 0; i < 3; ++i)
            painter.drawText(QRect(i * third, y, third, 36), Qt::AlignCenter, figuresLine[i]);
        QFont small = font();
        small.setPixelSize(13);
        painter.setFont(small);
        painter.drawText(QRect(14, y + 44, width() - 28, 56), Qt::AlignLeft | Qt::TextWordWrap,
                         info.value(QStringLiteral("message")).toString());
    }
};

} // namespace kova::test

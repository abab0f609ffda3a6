/*
 * Keeps whatever the statistics screen hands to its panel, so a test can read the figures and run
 * the stored callbacks as if the user had pressed a button. registerNib makes the nib registry
 * build this widget under the panel's nib name, so it has to run before a screen loads its panel.
 * Each new set of figures is appended and requests a repaint, and painting uses the last set.
 */
#pragma once

#include "app/features/history/statistics/ExerciseStatisticsViewProtocol.h"
#include "app/screenkit/shell/NibRegistry.h"

#include <QPainter>
#include <QWidget>

namespace kova::test {

// Stands in for the statistics panel (nib "ExerciseStatisticGPSView"):
// records what the screen tells it and draws the figures.
class FakeStatisticsPanel : public QWidget, public ExerciseStatisticsViewProtocol
{
public:
    // Set by a test to act as typed text, since conmments() returns it and nothing can be typed
    // into this widget.
    QString comment;
    bool requireWeight = false;
    // In order of arrival, so last() is what the panel now shows. Check for an empty list before
    // calling last().
    QList<QVariantMap> figures;
    // Empty until the screen supplies it; running an empty std::function throws.
    std::function<void()> editDistance;
    std::function<void()> requireWeightBlock;
    std::shared_ptr<GPSRouteGenerator> generator;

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
        // The widget is created without a parent, so whoever loads the nib has to adopt or delete
        // it.
        NibRegistry::shared().registerNib(QStringLiteral("ExerciseStatisticGPSView"), [](QObject *) {
            return QList<QObject *>{new FakeStatisticsPanel};
        });
    }
    static void unregisterNib() { NibRegistry::shared().unregisterNib(QStringLiteral("ExerciseStatisticGPSView")); }

    // At 320 by 400 this is 300 by 270 and ends at y 280, which leaves 10 pixels above the figures
    // at y 290.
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
        painter.setPen(QColor(90, 90, 90));
        painter.drawText(mapRect(), Qt::AlignCenter, QStringLiteral("Panel"));
        const QVariantMap info = figures.isEmpty() ? QVariantMap() : figures.last();
        painter.setPen(Qt::white);
        QFont big = font();
        big.setPixelSize(22);
        painter.setFont(big);
        const int y = height() - 110;
        // The keys, with their spelling, must match those the screen writes: a missing key gives a
        // blank string, not an error.
        const QString figuresLine[] = {
            info.value(QStringLiteral("totoalDistance")).toString() + QLatin1Char(' ')
                + info.value(QStringLiteral("distance")).toString(),
            info.value(QStringLiteral("totoalTime")).toString(),
            info.value(QStringLiteral("calories")).toString() + QStringLiteral(" cal"),
        };
        // Integer division: a width of 320 gives columns of 106 and leaves 2 pixels unused at the
        // right.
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

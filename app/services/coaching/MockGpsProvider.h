#pragma once

#include "app/services/history/GpsPointEntity.h"
#include "app/services/coaching/GpsProvider.h"
#include "platform/dispatch/Clock.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// Plays back a recorded route document (an app resource "name.json") with
// its recorded timing: each point is delivered "timeOffset" seconds after the
// start, through the app clock. The points' "gpsStatus" drives the status
// display; every point with a valid coordinate becomes a fix.
class MockGpsProvider final : public GpsProvider
{
public:
    // No name plays "ifs_good".
    explicit MockGpsProvider(const std::optional<QString> &fileName = std::nullopt);
    ~MockGpsProvider() override;

    std::optional<QString> fileName() const { return m_fileName; }
    const QList<std::shared_ptr<GpsPointEntity>> &gpsData() const { return m_gpsData; }
    int gpsDataIndex() const { return m_gpsDataIndex; }
    double startTime() const { return m_startTime; }
    double lastOffect() const { return m_lastOffect; }

    void startGpsTracking() override;
    // Cancels every delivery still scheduled.
    void stopGpsTracking() override;

    // The points of the resource "fileName.json"; empty when it is missing or
    // not a route document.
    static QList<std::shared_ptr<GpsPointEntity>> readGpsJsonData(const QString &fileName);

private:
    void readNextGpsData();
    void responseGpsData();
    void cancelPending();

    std::optional<QString> m_fileName;
    QList<std::shared_ptr<GpsPointEntity>> m_gpsData;
    int m_gpsDataIndex = 0;
    double m_startTime = 0;
    double m_lastOffect = 0;
    std::shared_ptr<platform::Timer> m_pending;
};

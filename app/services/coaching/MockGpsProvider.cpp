/*
 * Replays a recorded list of points by a chain of one-shot timers. Starting loads the points and
 * calls readNextGpsData, which schedules the point at m_gpsDataIndex; responseGpsData delivers it,
 * moves the index on and schedules the next. At most one timer is therefore pending, held in
 * m_pending, and stopping or destroying the provider invalidates it.
 */
#include "app/services/coaching/MockGpsProvider.h"

#include "app/services/coaching/JsonHelper.h"
#include "app/services/history/GpsDataEntity.h"

namespace {

const QString kDefaultFileName = QStringLiteral("ifs_good");

} // namespace

MockGpsProvider::MockGpsProvider(const std::optional<QString> &fileName)
    : m_fileName(fileName)
{
}

MockGpsProvider::~MockGpsProvider()
{
    cancelPending(); // the timer's callback points at this provider
}

QList<std::shared_ptr<GpsPointEntity>> MockGpsProvider::readGpsJsonData(const QString &fileName)
{
    const std::optional<QByteArray> data = JsonHelper::dataByJsonFileName(fileName);
    if (!data)
        return {};
    const std::shared_ptr<GpsDataEntity> entity = JsonHelper::createGpsDataEntityByJsonData(*data);
    return entity ? entity->gpsData : QList<std::shared_ptr<GpsPointEntity>>{};
}

void MockGpsProvider::startGpsTracking()
{
    // A second start while running would rewind the index and begin another timer chain beside the
    // pending one.
    if (isStartGps())
        return;
    GpsProvider::startGpsTracking();
    if (!m_fileName)
        m_fileName = kDefaultFileName;
    m_gpsDataIndex = 0;
    m_lastOffect = 0;
    m_startTime = platform::Clock::current().now();
    m_gpsData = readGpsJsonData(*m_fileName);
    readNextGpsData();
}

void MockGpsProvider::stopGpsTracking()
{
    GpsProvider::stopGpsTracking();
    cancelPending();
}

void MockGpsProvider::cancelPending()
{
    if (m_pending) {
        m_pending->invalidate();
        m_pending.reset();
    }
}

void MockGpsProvider::readNextGpsData()
{
    if (m_gpsDataIndex >= m_gpsData.size())
        return; // the recording is over
    const std::shared_ptr<GpsPointEntity> &point = m_gpsData.at(m_gpsDataIndex);
    const double offset = point ? point->timeOffset.value_or(0) : 0;
    // Offsets count from the start, timers from now, so the wait is the difference: points at 2 s
    // and 5 s wait 2 s, then 3 s.
    const double delay = offset - m_lastOffect; // zero or less: the next turn of the loop
    m_lastOffect = offset;
    m_pending = platform::Clock::current().scheduleTimer(delay, false, [this] { responseGpsData(); });
}

void MockGpsProvider::responseGpsData()
{
    // This timer has fired; its handle goes before the listeners run, so a stop from inside one
    // finds nothing to cancel.
    m_pending.reset();
    if (m_gpsDataIndex >= m_gpsData.size())
        return;
    // Held by its own shared pointer, so the point outlives a change of m_gpsData made by a
    // listener.
    const std::shared_ptr<GpsPointEntity> point = m_gpsData.at(m_gpsDataIndex);
    if (point) {
        const quint64 status = point->gpsStatus.value_or(0);
        if (status != currentGpsStatus()) {
            setCurrentGpsStatus(status);
            sendStatus(status);
        }
        platform::Location location;
        location.latitude = point->latitude.value_or(0);
        location.longitude = point->longitude.value_or(0);
        location.speed = point->speed.value_or(0);
        // Built from the recorded offset, not the clock, so a late timer doesn't shift the fix's
        // time.
        location.timestamp = m_startTime + point->timeOffset.value_or(0);
        if (location.hasValidCoordinate())
            sendData(location);
    }
    // A listener may have stopped the replay while it was told.
    if (!isStartGps())
        return;
    ++m_gpsDataIndex;
    readNextGpsData();
}

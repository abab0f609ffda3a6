#pragma once

#include "app/services/coaching/GpsDelegates.h"

#include <memory>

// A source of location fixes and signal grades for a workout: the device's
// location service (SystemGpsProvider) or a recorded route played back
// (MockGpsProvider). Main thread only.
class GpsProvider
{
public:
    GpsProvider() = default;
    virtual ~GpsProvider() = default;
    GpsProvider(const GpsProvider &) = delete;
    GpsProvider &operator=(const GpsProvider &) = delete;

    // Subclasses call these from their own versions.
    virtual void startGpsTracking() { m_isStartGps = true; }
    virtual void stopGpsTracking() { m_isStartGps = false; }
    bool isStartGps() const { return m_isStartGps; }

    virtual bool gpsEnable() const { return true; }

    std::shared_ptr<GpsStatusDelegate> statusDelegate() const { return m_statusDelegate.lock(); }
    void setStatusDelegate(const std::weak_ptr<GpsStatusDelegate> &delegate) { m_statusDelegate = delegate; }
    std::shared_ptr<GpsDataDelegate> dataDelegate() const { return m_dataDelegate.lock(); }
    void setDataDelegate(const std::weak_ptr<GpsDataDelegate> &delegate) { m_dataDelegate = delegate; }

    quint64 currentGpsStatus() const { return m_currentGpsStatus; }
    void setCurrentGpsStatus(quint64 status) { m_currentGpsStatus = status; }

protected:
    void sendStatus(quint64 status) const;
    void sendData(const platform::Location &location) const;
    void sendError(const platform::Error &error) const;

private:
    bool m_isStartGps = false;
    quint64 m_currentGpsStatus = 0;
    std::weak_ptr<GpsStatusDelegate> m_statusDelegate;
    std::weak_ptr<GpsDataDelegate> m_dataDelegate;
};

#pragma once

#include "platform/foundation/Error.h"
#include "platform/location/Location.h"

#include <QtGlobal>

// Listeners of a GPS provider. Providers hold them weakly: a listener that
// has gone away simply hears nothing. Every call has a do-nothing default.

// Signal grades (GpsSignalStatus numbers) for the status display.
class GpsStatusDelegate
{
public:
    virtual ~GpsStatusDelegate() = default;
    virtual void didGetGpsStatus(quint64 status) {}
};

// Fixes for the route and errors of the location service.
class GpsDataDelegate
{
public:
    virtual ~GpsDataDelegate() = default;
    virtual void didGetGpsData(const platform::Location &location) {}
    virtual void didGetGpsError(const platform::Error &error) {}
};

// The outcome of the location permission.
class GpsPermissonDelegate
{
public:
    virtual ~GpsPermissonDelegate() = default;
    virtual void didApprovedPermisson() {}
    virtual void didRejectedPermisson() {}
};

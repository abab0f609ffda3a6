/*
 * Passes grades, fixes and errors to the listeners. Each call locks the weak delegate once and
 * holds it, keeping the listener alive during its callback.
 */
#include "app/services/coaching/GpsProvider.h"

void GpsProvider::sendStatus(quint64 status) const
{
    if (const auto delegate = statusDelegate())
        delegate->didGetGpsStatus(status);
}

void GpsProvider::sendData(const platform::Location &location) const
{
    if (const auto delegate = dataDelegate())
        delegate->didGetGpsData(location);
}

void GpsProvider::sendError(const platform::Error &error) const
{
    if (const auto delegate = dataDelegate())
        delegate->didGetGpsError(error);
}

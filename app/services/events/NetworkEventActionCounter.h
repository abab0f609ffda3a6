#pragma once

#include "app/services/events/EventNetworkHelper.h"
#include "app/services/badges/EventActionCounter.h"

// The badge manager's event-action counter over the event service: each
// count is one POST "/rest/fitness/countEventActions". Installed at start-up
// (install()); tests of the badges keep their own fake.
class NetworkEventActionCounter : public EventActionCounter
{
public:
    void postUserAction(int actionType, const QString &eventId, Success success, Failure failure) override;

    static void install();

private:
    EventNetworkHelper m_helper;
};

/*
 * Forwards each counted user action, callbacks included, to the network helper; install() makes a
 * new instance the current counter, replacing the previous one.
 */
#include "app/services/events/NetworkEventActionCounter.h"

void NetworkEventActionCounter::postUserAction(int actionType, const QString &eventId, Success success,
                                               Failure failure)
{
    m_helper.postUserAction(actionType, eventId, std::move(success), std::move(failure));
}

void NetworkEventActionCounter::install()
{
    EventActionCounter::setCurrent(std::make_shared<NetworkEventActionCounter>());
}

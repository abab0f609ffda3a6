/*
 * Holds the replaceable process-wide action counter and a default that reports failure for every
 * request with a failure callback and ignores the success callback.
 */
#include "app/services/badges/EventActionCounter.h"

#include "platform/dispatch/Dispatch.h"

namespace {

std::shared_ptr<EventActionCounter> &slot()
{
    static std::shared_ptr<EventActionCounter> counter = std::make_shared<EventActionCounter>();
    return counter;
}

} // namespace

void EventActionCounter::postUserAction(int, const QString &, Success, Failure failure)
{
    if (!failure)
        return;
    platform::Dispatch::runOnMainThread([failure = std::move(failure)] {
        failure(platform::Error::make(kErrorDomain, 1, QStringLiteral("Event actions cannot be counted.")));
    });
}

EventActionCounter &EventActionCounter::current()
{
    return *slot();
}

void EventActionCounter::setCurrent(std::shared_ptr<EventActionCounter> counter)
{
    // The slot is never left null, so current() can dereference it unchecked. References taken
    // from current() earlier do not keep a replaced counter alive.
    slot() = counter ? std::move(counter) : std::make_shared<EventActionCounter>();
}

#pragma once

#include "platform/foundation/Error.h"

#include <QString>

#include <functional>
#include <memory>

// Counts a user's actions on races at the web service: the event feature's
// request (action 0 "VIEW", 1 "SHARE", 2 "REGISTER" on an event id) that
// answers the user's running count of that action. The badge manager earns
// event badges from that count.
//
// One process-wide instance. The default, used until the event feature
// installs its own, cannot count: it fails every valid request (later, on
// the main thread). The badge manager never asks for a type outside 0..2 or
// an empty event id. Main thread only.
class EventActionCounter
{
public:
    using Success = std::function<void(qint64 total)>;
    using Failure = std::function<void(const platform::Error &error)>;

    static inline const QString kErrorDomain = QStringLiteral("kova.app.eventActions");

    virtual ~EventActionCounter() = default;
    virtual void postUserAction(int actionType, const QString &eventId, Success success, Failure failure);

    static EventActionCounter &current();
    // nullptr restores the default.
    static void setCurrent(std::shared_ptr<EventActionCounter> counter);
};

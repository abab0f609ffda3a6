#pragma once

#include <QVariant>
#include <QtGlobal>

#include <memory>

class WCWorkout;

// What the watch link asks of the phone's side. Calls arrive on the watch
// session's worker thread.
//
// Three operations are optional: a delegate offers one by overriding its
// offers...() to answer true (and the operation itself). The message handler
// asks for an operation only when it is offered; a request whose operation
// is not offered is answered "WCSuccess" NO (except a plain command, which
// is answered NO only because nobody took it).
class WatchConnectivityManagerDelegate
{
public:
    virtual ~WatchConnectivityManagerDelegate() = default;

    virtual void reachabilityDidChange(bool reachable) {}

    // A command of the watch (pause/resume 1 and 2, next 5, previous 6, or
    // any other type but 7 and 8) with the message's timestamp, unread.
    virtual bool offersReceivedWorkoutEvent() const { return false; }
    virtual void receivedWorkoutEvent(quint32 eventType, const QVariant &timestamp) {}

    // The watch's own workout (null when it sent none readable); the answer
    // is the reply's "WCSuccess".
    virtual bool offersSyncWithWorkout() const { return false; }
    virtual bool syncWithWorkout(const std::shared_ptr<WCWorkout> &workout) { return false; }

    // The phone's workout for the watch; null when there is none.
    virtual bool offersCurrentWorkout() const { return false; }
    virtual std::shared_ptr<WCWorkout> currentWorkout() { return nullptr; }
};

// The delegate the phone's workout registers with the manager.
class WatchConnectivityManagerPhoneDelegate : public WatchConnectivityManagerDelegate
{
};

// The run engine's side of the watch link; called on the main thread.
class WorkoutWatchDelegate
{
public:
    virtual ~WorkoutWatchDelegate() = default;
    virtual void receivedWatchEvent(quint32 eventType, const QVariant &timestamp) {}
};

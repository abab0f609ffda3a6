/*
 * Keeps a list of actions, each with an event mask and an optional receiver, and runs those whose
 * mask meets the events sent.
 */
#include "platform/views/Control.h"

namespace platform::ui {

Control::Control(QWidget *parent)
    : View(parent)
{
}

Control::Control(const QRect &frame, QWidget *parent)
    : View(frame, parent)
{
}

void Control::addTarget(QObject *receiver, unsigned events, Action action)
{
    if (!action || events == 0)
        return;
    // hasReceiver remembers that a receiver was given, since the pointer turns null both for none
    // and for a destroyed one.
    m_targets.append(Target{receiver, receiver != nullptr, events, std::move(action)});
}

void Control::removeTarget(QObject *receiver, unsigned events)
{
    for (Target &target : m_targets) {
        if (target.receiver == receiver)
            target.events &= ~events;
    }
    // An entry goes only when its last event bit is cleared; until then it still answers the
    // others.
    m_targets.removeIf([](const Target &target) { return target.events == 0; });
}

void Control::sendActionsForControlEvents(unsigned events)
{
    // Copied: an action may add or remove targets, or delete this control.
    const QList<Target> targets = m_targets;
    QPointer<Control> alive(this);
    for (const Target &target : targets) {
        if (!(target.events & events) || (target.hasReceiver && !target.receiver))
            continue;
        target.action(*this);
        if (!alive)
            return;
    }
}

} // namespace platform::ui

#pragma once

#include "platform/views/View.h"

#include <QList>
#include <QPointer>

#include <functional>

namespace platform::ui {

// Control events as the phone numbers them; combinations are or-ed.
enum ControlEvent : unsigned {
    ControlEventValueChanged = 1u << 12,
};

// A view that reports events to its targets, as the phone's controls do:
// targets register for a set of events and the control sends them the
// events it chooses to report. A target given with a receiver object is
// dropped once that object is destroyed, so a control may outlive the
// screen that listens to it.
class Control : public View
{
    Q_OBJECT
public:
    using Action = std::function<void(Control &sender)>;

    explicit Control(QWidget *parent = nullptr);
    Control(const QRect &frame, QWidget *parent);

    // `receiver` may be null: the action then stays until removed.
    void addTarget(QObject *receiver, unsigned events, Action action);
    // Removes the receiver's actions for any of `events`.
    void removeTarget(QObject *receiver, unsigned events);
    // Calls, in the order added, every action registered for one of `events`.
    void sendActionsForControlEvents(unsigned events);

private:
    struct Target
    {
        QPointer<QObject> receiver;
        bool hasReceiver = false;
        unsigned events = 0;
        Action action;
    };
    QList<Target> m_targets;
};

} // namespace platform::ui

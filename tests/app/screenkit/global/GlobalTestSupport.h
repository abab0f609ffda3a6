#pragma once

#include "platform/views/AlertView.h"

#include <QCoreApplication>
#include <QEvent>

namespace kova::test {

// Runs what other threads queued to the main thread and frees what was
// dismissed.
inline void drainEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Closes every alert still shown (a failed test must not leak into the next).
inline void dismissAllAlerts()
{
    for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0);
    drainEvents();
}

} // namespace kova::test

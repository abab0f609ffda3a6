/*
 * Turns a window's first paint event into one deferred call: the constructor hooks the filter, the
 * first paint unhooks it and posts the function, and the posted call then deletes the watcher.
 */
#include "app/program/startup/FirstFrame.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

FirstFrame *FirstFrame::after(QWidget *window, std::function<void()> then)
{
    return new FirstFrame(window, std::move(then));
}

FirstFrame::FirstFrame(QWidget *window, std::function<void()> then)
    : QObject(window)
    , m_then(std::move(then))
{
    window->installEventFilter(this);
}

bool FirstFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && m_then) {
        watched->removeEventFilter(this);
        auto then = std::move(m_then);
        // A moved-from std::function has an unspecified state; clearing it makes the test above
        // fail from now on.
        m_then = nullptr;
        // Queued: the paint this filter sees has not been drawn yet.
        QMetaObject::invokeMethod(
            this,
            [this, then = std::move(then)] {
                then();
                deleteLater();
            },
            Qt::QueuedConnection);
    }
    return false;
}

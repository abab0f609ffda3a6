#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Runs a function once, right after the first frame of a window has been
// painted: queued behind the paint, so the frame reaches the screen before
// the work starts. The watcher is a child of the window and goes with it.
class FirstFrame : public QObject
{
public:
    // Watches `window`; `then` runs on the main thread's event loop.
    static FirstFrame *after(QWidget *window, std::function<void()> then);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FirstFrame(QWidget *window, std::function<void()> then);

    std::function<void()> m_then;
};

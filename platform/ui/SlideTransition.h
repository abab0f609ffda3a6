#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace platform {
class Timer;
}

namespace platform::ui {

// Moves one widget from one position to another over a fixed time, driven by
// timers of platform::Clock::current(), then calls `finished` once. Under a
// manual clock a test steps it by advancing the clock; finishNow() jumps to
// the end at once (a container does this before it starts the next change,
// so two transitions never overlap).
class SlideTransition
{
public:
    static constexpr double kDuration = 0.3;

    SlideTransition(QWidget *widget, QPoint from, QPoint to, std::function<void()> finished);
    ~SlideTransition();
    SlideTransition(const SlideTransition &) = delete;
    SlideTransition &operator=(const SlideTransition &) = delete;

    void finishNow();
    bool isRunning() const { return m_running; }

private:
    void step();

    QPointer<QWidget> m_widget;
    QPoint m_from;
    QPoint m_to;
    double m_start = 0;
    bool m_running = true;
    std::function<void()> m_finished;
    std::shared_ptr<Timer> m_timer;
};

} // namespace platform::ui

#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace platform {
class Timer;
}

namespace platform::ui {

// Moves one widget from one position to another over a fixed time, or fades
// it in place (fade()), driven by timers of platform::Clock::current(), then
// calls `finished` once. Under a
// manual clock a test steps it by advancing the clock; finishNow() jumps to
// the end at once (a container does this before it starts the next change,
// so two transitions never overlap).
class SlideTransition
{
public:
    static constexpr double kDuration = 0.3;

    SlideTransition(QWidget *widget, QPoint from, QPoint to, std::function<void()> finished);
    // A cross-dissolve: the widget's opacity goes from `fromAlpha` to
    // `toAlpha` where it stands. At the end the widget gets back the opacity
    // it had before (it is drawn directly again when it had none set), so
    // whoever runs a fade out hides the widget in `finished`.
    static std::unique_ptr<SlideTransition> fade(QWidget *widget, double fromAlpha, double toAlpha,
                                                 std::function<void()> finished);
    ~SlideTransition();
    SlideTransition(const SlideTransition &) = delete;
    SlideTransition &operator=(const SlideTransition &) = delete;

    void finishNow();
    bool isRunning() const { return m_running; }

private:
    struct Fade
    {
        double from = 1;
        double to = 1;
        bool hadEffect = false;
        double formerAlpha = 1;
    };

    SlideTransition(QWidget *widget, QPoint from, QPoint to, std::optional<Fade> fade,
                    std::function<void()> finished);
    void step();

    QPointer<QWidget> m_widget;
    QPoint m_from;
    QPoint m_to;
    std::optional<Fade> m_fade;
    double m_start = 0;
    bool m_running = true;
    std::function<void()> m_finished;
    std::shared_ptr<Timer> m_timer;
};

} // namespace platform::ui

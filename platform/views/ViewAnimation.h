#pragma once

#include "platform/dispatch/Clock.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTransform>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace platform::ui {

// Timing curves of the phone's animations (cubic Béziers of the same shape).
enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

struct AnimationOptions
{
    AnimationCurve curve = AnimationCurve::EaseInOut;
    double delay = 0.0;
    // Starts over from the first values after each run, until stopped.
    bool repeats = false;
};

// The end values to animate to; properties left empty are not touched.
struct AnimationTargets
{
    std::optional<QRect> frame;
    std::optional<double> alpha;
    std::optional<QTransform> transform; // about the centre, as ViewLayer
};

// Blends frame, alpha and transform of a view to new values, ticking on
// platform::Clock::current() timers: under a ManualClock an animation moves
// only as the test advances the clock and ends exactly when the clock has
// advanced by delay + duration. Transforms blend by scale, rotation (the
// shorter way round) and translation. The completion gets true when the
// animation ran to its end and false when it was stopped or replaced by a
// newer animation of the same property. Destroying the view drops its
// animations silently: no completion runs for a view that is gone.
class ViewAnimation final : public QObject
{
    Q_OBJECT
public:
    using Completion = std::function<void(bool finished)>;

    // Starts animating `view`; a running animation of the view that touches
    // one of the same properties is stopped first (its completion gets
    // false). A duration of 0 or less sets the values at once and calls the
    // completion from a zero-delay clock timer. Answers the animation, owned
    // by the view and valid until it finishes.
    static ViewAnimation *animate(QWidget *view, double duration, const AnimationTargets &targets,
                                  const AnimationOptions &options = {}, Completion completion = {});
    // Stops every running animation of `view`, leaving the values where they are.
    static void stopAll(QWidget *view);

    ~ViewAnimation() override;

    // Stops where it is and calls the completion with false.
    void stop();
    bool isRunning() const { return m_running; }

    static constexpr double kFrameInterval = 1.0 / 60.0;

private:
    ViewAnimation(QWidget *view, double duration, const AnimationTargets &targets, const AnimationOptions &options,
                  Completion completion);

    void start();
    void scheduleEnd(double after);
    void tick();
    void apply(double progress);
    void finish(bool finished);
    bool overlaps(const AnimationTargets &other) const;

    QPointer<QWidget> m_view;
    double m_duration;
    AnimationTargets m_targets;
    AnimationTargets m_from;
    AnimationOptions m_options;
    Completion m_completion;
    double m_startTime = 0.0;
    bool m_running = false;
    std::shared_ptr<Timer> m_frameTimer;
    std::shared_ptr<Timer> m_endTimer;
};

// `from` blended towards `to` by `progress` (0..1) as animations do it.
QTransform interpolateTransform(const QTransform &from, const QTransform &to, double progress);

} // namespace platform::ui

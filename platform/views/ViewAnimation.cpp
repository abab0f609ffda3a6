/*
 * Moves a widget's frame, alpha and transform from their present values to target values on clock
 * timers. Starting an animation first stops the widget's running ones that share a property, then
 * records the start values and sets two timers: a repeating one blends by elapsed time, a
 * single-shot one applies the exact end. A natural end and a stop both go through finish(), which
 * cancels the timers, schedules deletion and then calls the completion. Animations are direct
 * children of their widget, and that child list is the only register of what is running.
 */
#include "platform/views/ViewAnimation.h"

#include "platform/views/ViewLayer.h"

#include <QEasingCurve>

#include <cmath>
#include <numbers>

namespace platform::ui {

namespace {

QEasingCurve easingFor(AnimationCurve curve)
{
    // The spline starts at (0, 0); the one segment added gives two control points and the end
    // point (1, 1), so eased values run from 0 to 1.
    QEasingCurve easing(QEasingCurve::BezierSpline);
    switch (curve) {
    case AnimationCurve::EaseIn: easing.addCubicBezierSegment({0.42, 0.0}, {1.0, 1.0}, {1.0, 1.0}); break;
    case AnimationCurve::EaseOut: easing.addCubicBezierSegment({0.0, 0.0}, {0.58, 1.0}, {1.0, 1.0}); break;
    case AnimationCurve::EaseInOut: easing.addCubicBezierSegment({0.42, 0.0}, {0.58, 1.0}, {1.0, 1.0}); break;
    case AnimationCurve::Linear: return QEasingCurve(QEasingCurve::Linear);
    }
    return easing;
}

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

struct Decomposed
{
    double sx, sy, angle, dx, dy;
};

Decomposed decompose(const QTransform &t)
{
    // With rotation and scale, the first row is (sx·cos, sx·sin), so its length is the x scale and
    // its direction the angle.
    const double sx = std::hypot(t.m11(), t.m12());
    const double angle = std::atan2(t.m12(), t.m11());
    const double det = t.m11() * t.m22() - t.m12() * t.m21();
    // Dividing the determinant by sx keeps the sign, so mirroring shows up in sy: scale(-1, 1)
    // comes out as a half turn with sy = -1. When sx is 0 that division is impossible and the
    // length of the second row is used.
    const double sy = sx != 0.0 ? det / sx : std::hypot(t.m21(), t.m22());
    return {sx, sy, angle, t.dx(), t.dy()};
}

} // namespace

QTransform interpolateTransform(const QTransform &from, const QTransform &to, double progress)
{
    // The ends are returned as given, which keeps them exact and preserves shear, for which the
    // decomposition has no field.
    if (progress <= 0.0)
        return from;
    if (progress >= 1.0)
        return to;
    const Decomposed a = decompose(from), b = decompose(to);
    double turn = b.angle - a.angle;
    // Brings the turn into (-π, π] so the shorter way is taken: from 170° to -170° the difference
    // is -340°, which becomes 20°.
    while (turn > std::numbers::pi)
        turn -= 2 * std::numbers::pi;
    while (turn <= -std::numbers::pi)
        turn += 2 * std::numbers::pi;
    QTransform result;
    // Each QTransform call acts before the earlier ones, so points are scaled, then rotated, then
    // moved, and the offset is neither rotated nor scaled.
    result.translate(lerp(a.dx, b.dx, progress), lerp(a.dy, b.dy, progress));
    result.rotateRadians(a.angle + turn * progress);
    result.scale(lerp(a.sx, b.sx, progress), lerp(a.sy, b.sy, progress));
    return result;
}

ViewAnimation *ViewAnimation::animate(QWidget *view, double duration, const AnimationTargets &targets,
                                      const AnimationOptions &options, Completion completion)
{
    if (!view)
        return nullptr;
    // A finished animation remains a child until its deferred deletion, hence the m_running test
    // in the loop.
    const QList<ViewAnimation *> running = view->findChildren<ViewAnimation *>(QString(), Qt::FindDirectChildrenOnly);
    for (ViewAnimation *other : running) {
        if (other->m_running && other->overlaps(targets))
            other->stop();
    }
    // Created after the stops, so start() reads the values where the replaced animation left them
    // and the motion continues without a jump.
    auto *animation = new ViewAnimation(view, duration, targets, options, std::move(completion));
    animation->start();
    return animation;
}

void ViewAnimation::stopAll(QWidget *view)
{
    if (!view)
        return;
    for (ViewAnimation *animation : view->findChildren<ViewAnimation *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (animation->m_running)
            animation->stop();
    }
}

ViewAnimation::ViewAnimation(QWidget *view, double duration, const AnimationTargets &targets,
                             const AnimationOptions &options, Completion completion)
    : QObject(view)
    , m_view(view)
    , m_duration(duration)
    , m_targets(targets)
    , m_options(options)
    , m_completion(std::move(completion))
{
}

ViewAnimation::~ViewAnimation()
{
    // Destroyed with its view: no completion, the view is going away.
    if (m_frameTimer)
        m_frameTimer->invalidate();
    if (m_endTimer)
        m_endTimer->invalidate();
}

bool ViewAnimation::overlaps(const AnimationTargets &other) const
{
    return (m_targets.frame && other.frame) || (m_targets.alpha && other.alpha)
        || (m_targets.transform && other.transform);
}

// The start values are read before the delay passes, so a change made to an animated property
// during the delay is overwritten by the first blend.
void ViewAnimation::start()
{
    QWidget *view = m_view;
    if (m_targets.frame)
        m_from.frame = view->geometry();
    if (m_targets.alpha)
        m_from.alpha = ViewLayer::alpha(view);
    if (m_targets.transform)
        m_from.transform = ViewLayer::transform(view);
    m_running = true;

    Clock &clock = Clock::current();
    m_startTime = clock.now();
    QPointer<ViewAnimation> self(this);
    // Neither the delay nor repeats plays a part on this path.
    if (m_duration <= 0.0) {
        apply(1.0);
        // Stays "running" until the completion, so a replacing animation
        // still reports this one as interrupted.
        m_endTimer = clock.scheduleTimer(0.0, false, [self] {
            if (self)
                self->finish(true);
        });
        return;
    }
    m_frameTimer = clock.scheduleTimer(kFrameInterval, true, [self] {
        if (self)
            self->tick();
    });
    // The end lands exactly at delay + duration, not on the next frame.
    scheduleEnd(m_options.delay + m_duration);
}

void ViewAnimation::scheduleEnd(double after)
{
    QPointer<ViewAnimation> self(this);
    m_endTimer = Clock::current().scheduleTimer(after, false, [self] {
        if (!self)
            return;
        // This timer has already fired, so it is dropped before finish() or the next run deals
        // with m_endTimer.
        self->m_endTimer.reset();
        self->apply(1.0);
        if (!self->m_options.repeats) {
            self->finish(true);
            return;
        }
        // The next run starts from the first values, without the delay.
        self->m_startTime = Clock::current().now() - self->m_options.delay;
        self->apply(0.0);
        self->scheduleEnd(self->m_duration);
    });
}

void ViewAnimation::tick()
{
    // Negative during the delay. A repeat sets the start time back by the delay: restarting at 10
    // with a delay of 2 stores 8, so elapsed is 10 - 8 - 2 = 0.
    const double elapsed = Clock::current().now() - m_startTime - m_options.delay;
    if (elapsed < 0.0)
        return;
    apply(std::min(elapsed / m_duration, 1.0));
}

void ViewAnimation::apply(double progress)
{
    QWidget *view = m_view;
    if (!view)
        return;
    // A full progress bypasses the curve so that the end values are hit exactly.
    const double eased = progress >= 1.0 ? 1.0 : easingFor(m_options.curve).valueForProgress(progress);
    if (m_targets.frame) {
        // Blended in floating point and rounded to whole pixels at the end. The start value exists
        // because start() fills m_from for the same properties the targets hold.
        const QRectF a(*m_from.frame), b(*m_targets.frame);
        view->setGeometry(QRectF(lerp(a.x(), b.x(), eased), lerp(a.y(), b.y(), eased),
                                 lerp(a.width(), b.width(), eased), lerp(a.height(), b.height(), eased))
                              .toRect());
    }
    if (m_targets.alpha)
        ViewLayer::setAlpha(view, lerp(*m_from.alpha, *m_targets.alpha, eased));
    if (m_targets.transform)
        ViewLayer::setTransform(view, interpolateTransform(*m_from.transform, *m_targets.transform, eased));
}

void ViewAnimation::stop()
{
    if (m_running)
        finish(false);
}

void ViewAnimation::finish(bool finished)
{
    // Cleared first, so a completion that calls stop() on this animation does not finish it twice.
    m_running = false;
    if (m_frameTimer) {
        m_frameTimer->invalidate();
        m_frameTimer.reset();
    }
    if (m_endTimer) {
        m_endTimer->invalidate();
        m_endTimer.reset();
    }
    // The callback is moved to a local and called last; no member is touched afterwards, so it may
    // even delete the view and this animation with it.
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    deleteLater();
    if (completion)
        completion(finished);
}

} // namespace platform::ui

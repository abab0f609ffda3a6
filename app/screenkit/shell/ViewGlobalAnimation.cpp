/*
 * Builds view effects from timed changes to frame, transform or alpha, handed to ViewAnimation
 * through animate(). Effects with several stages start the next stage in the completion of the one
 * before and hold the view by QPointer, since it may be deleted in between. drainAway() instead
 * steps a repeating timer and counts down in the view's tag. Rotations and scalings build on the
 * view's current transform, while bounce and heartbeat set a fixed scale and end at identity.
 */
#include "app/screenkit/shell/ViewGlobal.h"

#include "platform/dispatch/Clock.h"
#include "platform/views/ViewLayer.h"
#include "platform/views/ViewTag.h"

#include <QPointer>
#include <QWidget>

#include <cmath>
#include <numbers>

using namespace platform::ui;

namespace ViewGlobal {

namespace {

constexpr double kPi = std::numbers::pi;

void animate(QWidget *view, double duration, const AnimationTargets &targets, AnimationCurve curve,
             Completion completion, bool repeats = false)
{
    AnimationOptions options;
    options.curve = curve;
    options.repeats = repeats;
    ViewAnimation::animate(view, duration, targets, options, std::move(completion));
}

AnimationTargets frameAt(const QWidget *view, const QPointF &origin)
{
    AnimationTargets targets;
    // Only the origin changes; the size is the one the view has at the call. An origin of (10.4,
    // 20.6) becomes (10, 21).
    targets.frame = QRect(QPoint(static_cast<int>(std::lround(origin.x())), static_cast<int>(std::lround(origin.y()))),
                          view->size());
    return targets;
}

AnimationTargets transformTo(const QTransform &transform)
{
    AnimationTargets targets;
    targets.transform = transform;
    return targets;
}

AnimationTargets alphaTo(double alpha)
{
    AnimationTargets targets;
    targets.alpha = alpha;
    return targets;
}

// A step applied before the view's current transform, as the phone
// composes rotations and scalings.
QTransform before(const QWidget *view, const QTransform &step)
{
    // The left factor acts first. For a view shifted by 50 points, scaling by 2 this way keeps the
    // shift at 50; the reverse order would make it 100.
    return step * ViewLayer::transform(view);
}

// The overshoot target on one axis: 10 points beyond the target in the
// direction of travel; none when the whole-point distance is 0.
double overshoot(double target, double current)
{
    // Going from 100 to 150 gives 160, and from 100 to 40 gives 30. From 100 to 100.6 the distance
    // truncates to 0, so there is no overshoot.
    const double distance = std::trunc(target - current);
    if (distance < 0)
        return target - 10;
    if (distance > 0)
        return target + 10;
    return target;
}

void spin(QWidget *view, float secs, double angle)
{
    // Each quarter turn gets a quarter of `secs`: with `secs` 2 it lasts 0.5 s.
    animate(view, secs / 4.0, transformTo(before(view, QTransform().rotateRadians(angle))), AnimationCurve::EaseOut,
            {}, true);
}

void pulseCycle(QPointer<QWidget> view, float secs, bool continuously)
{
    // Each half takes half of `secs`. A fade-in that is cut short ends the effect here, without
    // the fade back to 0.3.
    animate(view, secs / 2.0, alphaTo(1.0), AnimationCurve::EaseOut, [view, secs, continuously](bool finished) {
        if (!view || !finished)
            return;
        animate(view, secs / 2.0, alphaTo(0.3), AnimationCurve::EaseOut, [view, secs, continuously](bool done) {
            // A cycle cut short by another animation ends the pulsing.
            if (view && done && continuously)
                pulseCycle(view, secs, continuously);
        });
    });
}

} // namespace

void moveTo(QWidget *view, const QPointF &origin, float duration, AnimationCurve curve, Completion completion)
{
    animate(view, duration, frameAt(view, origin), curve, std::move(completion));
}

void raceTo(QWidget *view, const QPointF &origin, bool snapBack, Completion completion)
{
    if (!snapBack) {
        animate(view, 0.3, frameAt(view, origin), AnimationCurve::EaseIn, [completion](bool) {
            if (completion)
                completion(true);
        });
        return;
    }
    // Travelling from (0, 0) to (100, 0) goes to (110, 0) first and then back to (100, 0); the
    // axis without travel gets no overshoot.
    const QPointF first(overshoot(origin.x(), view->x()), overshoot(origin.y(), view->y()));
    QPointer<QWidget> guard(view);
    animate(view, 0.3, frameAt(view, first), AnimationCurve::EaseIn, [guard, origin, completion](bool) {
        // If the view is deleted during the first leg, the second never starts and the completion
        // is not called.
        if (!guard)
            return;
        animate(guard, 0.1, frameAt(guard, origin), AnimationCurve::EaseIn, [completion](bool) {
            if (completion)
                completion(true);
        });
    });
}

void rotate(QWidget *view, int degrees, float secs, Completion completion)
{
    const QTransform step = QTransform().rotateRadians(degrees * kPi / 180.0);
    animate(view, secs, transformTo(before(view, step)), AnimationCurve::EaseOut, std::move(completion));
}

void scale(QWidget *view, float secs, float x, float y, Completion completion)
{
    animate(view, secs, transformTo(before(view, QTransform::fromScale(x, y))), AnimationCurve::EaseOut,
            std::move(completion));
}

void spinClockwise(QWidget *view, float secs)
{
    spin(view, secs, kPi / 2);
}

void spinCounterClockwise(QWidget *view, float secs)
{
    // Three quarters forward blends as one quarter back.
    spin(view, secs, 3 * kPi / 2);
}

void curlDown(QWidget *view, float secs)
{
    animate(view, secs, alphaTo(1.0), AnimationCurve::EaseInOut, {});
}

void curlUpAndAway(QWidget *view, float secs)
{
    animate(view, secs, alphaTo(0.0), AnimationCurve::EaseInOut, {});
}

void drainAway(QWidget *view, float secs)
{
    // Replaces whatever tag the view had, so lookups by the old tag stop finding it. Nothing else
    // may set the tag while the effect runs.
    ViewTag::setTag(view, 20);
    QPointer<QWidget> guard(view);
    // The callback needs the timer that scheduleTimer() has yet to return, so it reads it from a
    // shared slot filled afterwards. The slot is weak so that timer and callback do not keep each
    // other alive.
    auto self = std::make_shared<std::weak_ptr<platform::Timer>>();
    *self = platform::Clock::current().scheduleTimer(secs / 50.0, true, [guard, self] {
        if (!guard) {
            if (auto timer = self->lock())
                timer->invalidate();
            return;
        }
        QWidget *v = guard.data();
        // Over 20 steps the scale falls to about 0.12 (0.9 to the power 20), the turn adds up to
        // 6.28 radians, one full circle, and alpha drops to about 0.67 of its start.
        ViewLayer::setTransform(v, QTransform::fromScale(0.9, 0.9).rotateRadians(0.314) * ViewLayer::transform(v));
        ViewLayer::setAlpha(v, ViewLayer::alpha(v) * 0.98);
        const int left = ViewTag::tag(v) - 1;
        ViewTag::setTag(v, left);
        // The first tick leaves 19 and the twentieth leaves 0. The timer is stopped before the
        // view goes, so no further step runs on a view awaiting deletion.
        if (left < 1) {
            if (auto timer = self->lock())
                timer->invalidate();
            removeFromSuperview(v);
        }
    });
}

void changeAlpha(QWidget *view, float alpha, float secs, Completion completion)
{
    animate(view, secs, alphaTo(alpha), AnimationCurve::EaseOut, std::move(completion));
}

void pulse(QWidget *view, float secs, bool continuously)
{
    pulseCycle(view, secs, continuously);
}

void bounceAnimationWithAction(QWidget *view, std::function<void()> action)
{
    QPointer<QWidget> guard(view);
    // The scale replaces the current transform and the return leg ends at identity, so an earlier
    // rotation is lost. The action runs at the peak, before the guard is tested, because it may
    // itself delete the view.
    animate(view, 0.25, transformTo(QTransform::fromScale(1.4, 1.4)), AnimationCurve::EaseOut,
            [guard, action](bool) {
                if (action)
                    action();
                if (guard)
                    animate(guard, 0.25, transformTo(QTransform()), AnimationCurve::EaseOut, {});
            });
}

void heartBeatAnimation(QWidget *view)
{
    // Animations here never block touches, so "user interaction allowed"
    // needs nothing more.
    QPointer<QWidget> guard(view);
    animate(view, 0.3, transformTo(QTransform::fromScale(1.3, 1.3)), AnimationCurve::EaseInOut, [guard](bool) {
        if (guard)
            animate(guard, 0.1, transformTo(QTransform()), AnimationCurve::EaseInOut, {});
    });
}

// Half its own size as the centre means the top-left corner lands on the superview's origin: a 100
// by 40 view gets centre (50, 20), hence position (0, 0).
void correctLayerPosition(QWidget *view)
{
    // Views turn about their centre: the anchor is always (0.5, 0.5).
    setCenterX(view, 0.5 * view->width());
    setCenterY(view, 0.5 * view->height());
}

} // namespace ViewGlobal

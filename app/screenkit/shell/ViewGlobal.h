#pragma once

#include "app/screenkit/shell/RectCorner.h"
#include "platform/views/EdgeInsets.h"
#include "platform/views/GestureRecognizer.h"
#include "platform/views/ViewAnimation.h"

#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <functional>

class QWidget;

namespace platform::ui {
class ImageView;
class ViewController;
} // namespace platform::ui

// What every view of the app can do besides the platform's own: frame
// accessors, lookups, rounded and circular shapes, one-point lines, an
// enlarged touch area and canned animations. Views are placed in whole
// points, so setters round to the nearest point. Main thread only.
namespace ViewGlobal {

// --- Frame accessors ------------------------------------------------------
// Each setter changes only the named quantity.
double x(const QWidget *view);
void setX(QWidget *view, double x);
double y(const QWidget *view);
void setY(QWidget *view, double y);
double left(const QWidget *view);
void setLeft(QWidget *view, double left);
double top(const QWidget *view);
void setTop(QWidget *view, double top);
// Moves the view so that its right (bottom) edge lies at the value.
double right(const QWidget *view);
void setRight(QWidget *view, double right);
double bottom(const QWidget *view);
void setBottom(QWidget *view, double bottom);
double centerX(const QWidget *view);
void setCenterX(QWidget *view, double centerX);
double centerY(const QWidget *view);
void setCenterY(QWidget *view, double centerY);
double width(const QWidget *view);
// Negative widths are ignored.
void setWidth(QWidget *view, double width);
double height(const QWidget *view);
// Any height is taken; a negative one collapses the view.
void setHeight(QWidget *view, double height);
QSizeF size(const QWidget *view);
void setSize(QWidget *view, const QSizeF &size);

// --- Lookup and structure -------------------------------------------------
// The screen the view belongs to: the first controller found walking up from
// the view through its superviews whose root view it is; nullptr if none.
platform::ui::ViewController *viewController(const QWidget *view);
// The view itself when it has keyboard focus, else the first of its
// subviews (depth first, in order) that has it; nullptr when none.
QWidget *findFirstResponder(QWidget *view);
// Takes the view out of its superview at once and deletes it when the event
// loop next turns, so the code that asked (a click handler of the view
// itself, or of a sibling) and pointers the screen keeps stay valid until
// then. Does nothing for a view without a superview.
void removeFromSuperview(QWidget *view);
// removeFromSuperview() for every direct subview.
void removeAllSubviews(QWidget *view);
// Makes the view take touches and calls `action` on every single tap; the
// view still sees the touches itself.
void addTapAction(QWidget *view, platform::ui::GestureRecognizer::Action action);
// Keeps `subview` centred in `view` as `view` resizes. With `expandHeight`
// it is also pinned to the top and bottom, so `view` takes the subview's
// current height.
void addCenterConstraintsToSubview(QWidget *view, QWidget *subview, bool expandHeight);

// --- Shapes and lines -----------------------------------------------------
// The corner look works on platform views and buttons; other widgets get a
// clipping mask of the outline (and no border).
void doCircle(QWidget *view);                   // corner radius half the width, clipped
void doCircleFrame(QWidget *view);              // ... with a 1-point white border
void doCircleFrameWithBorderColor(QWidget *view, const QColor &color); // ... 0.5-point border
void doNotCircleFrame(QWidget *view);           // corner radius and border 0
void doCircleRadius(QWidget *view);             // radius 2.5, no border, clipped
// Clips the view to `rect` (its bounds when not given) with the `corners`
// (RectCorner) rounded by `radius`, as it is now; later resizes keep the
// old outline. The bordered form also keeps a `borderWidth` band along
// the outline, which only widens the clipped area: masks have no colour.
void AddRoundedCorners(QWidget *view, float radius, unsigned corners);
void AddRoundedCorners(QWidget *view, const QRectF &rect, float radius, unsigned corners);
void AddBorderedRoundedCorners(QWidget *view, float radius, int corners, double borderWidth,
                               const QColor &borderColor);

inline constexpr int kBottomLineTag = 100000;
// A one-point line along the bottom (tagged kBottomLineTag), top or right
// edge; the bottom and top lines follow the view's width, the right line its
// height.
QWidget *addBottomLineWithColor(QWidget *view, const QColor &color);
void setBottomLineHide(QWidget *view, bool hide);
QWidget *addTopLineWithColor(QWidget *view, const QColor &color);
QWidget *addRightLineWithColor(QWidget *view, const QColor &color);
// The package image `imageName` at `size`, vertically centred, `rightPadding`
// points in from the right edge.
platform::ui::ImageView *addArrowRight(QWidget *view, const QString &imageName, const QSizeF &size,
                                       double rightPadding);

// --- Touch area ----------------------------------------------------------
// Negative insets accept touches that far outside the frame. Buttons honour
// them while enabled and shown, image views whenever shown.
platform::ui::EdgeInsets hitTestEdgeInsets(const QWidget *view);
void setHitTestEdgeInsets(QWidget *view, const platform::ui::EdgeInsets &insets);
void expandHitArea(QWidget *view); // -10 on all sides

// --- Animations ----------------------------------------------------------
// Durations in seconds. A completion that is not given is not called; the
// ones given get the finished flag of the animation that ends the effect.
using Completion = platform::ui::ViewAnimation::Completion;

void moveTo(QWidget *view, const QPointF &origin, float duration, platform::ui::AnimationCurve curve,
            Completion completion = {});
// 0.3 s ease-in to `origin`. With snap-back it first overshoots by 10
// points on each axis it travels along, then settles in 0.1 s.
void raceTo(QWidget *view, const QPointF &origin, bool snapBack, Completion completion = {});
void rotate(QWidget *view, int degrees, float secs, Completion completion = {});
void scale(QWidget *view, float secs, float x, float y, Completion completion = {});
// Quarter turns that never end (until the animations are stopped).
void spinClockwise(QWidget *view, float secs);
void spinCounterClockwise(QWidget *view, float secs);
// The page-curl transitions, shown as a fade in (down) or out (up and away).
void curlDown(QWidget *view, float secs);
void curlUpAndAway(QWidget *view, float secs);
// Shrinks, turns and fades the view in 20 steps over `secs`, then takes it
// out of its superview with removeFromSuperview(). Uses the view's tag as the
// step counter.
void drainAway(QWidget *view, float secs);
void changeAlpha(QWidget *view, float alpha, float secs, Completion completion = {});
// Fades to 1 and back to 0.3; continuously repeats each completed cycle.
void pulse(QWidget *view, float secs, bool continuously);
void bounceAnimationWithAction(QWidget *view, std::function<void()> action = {});
void heartBeatAnimation(QWidget *view);
// Puts the view's centre at half its own size in its superview's
// coordinates (the layer position of a centred anchor).
void correctLayerPosition(QWidget *view);

} // namespace ViewGlobal

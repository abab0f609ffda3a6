#pragma once

#include "platform/views/EdgeInsets.h"

#include <QPointF>

class QWidget;

namespace platform::ui {

// An enlarged (or reduced) touch area for a view: its bounds inset by the
// hit-test edge insets, so negative insets accept touches up to that far
// outside the visible frame. Touches there arrive at the parent (or a sibling
// that ignores them) and are handed on to the view; a press taken that way
// sends the rest of that touch (moves and release) to the view too.
namespace HitArea {

EdgeInsets edgeInsets(const QWidget *view); // all zero when never set
void setEdgeInsets(QWidget *view, const EdgeInsets &insets);
// Insets of -10 on all four sides.
void expand(QWidget *view);

// Whether `point` (the view's coordinates) hits the view. With insets set and
// the view visible (and enabled, when `requireEnabled`), the inset bounds
// decide; otherwise the plain bounds.
bool contains(const QWidget *view, const QPointF &point, bool requireEnabled);

} // namespace HitArea

} // namespace platform::ui

#pragma once

#include <QImage>
#include <QRect>

class QWidget;

namespace platform::ui {

// Pictures of views for sharing.
namespace ViewSnapshot {

// The view and its visible subviews as they are drawn now, cut to `rect`
// (the view's coordinates, kept within its bounds; an empty rect means the
// whole view), at the screen's pixel density. Null for no view or an empty
// cut.
QImage imageFromView(QWidget *view, const QRect &rect = QRect());

} // namespace ViewSnapshot

} // namespace platform::ui

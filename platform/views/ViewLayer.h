#pragma once

#include <QColor>
#include <QPointF>
#include <QTransform>

class QWidget;

namespace platform::ui {

// A drop shadow under a view and all its subviews; drawn when opacity > 0.
struct Shadow
{
    QColor color = QColor(0, 0, 0);
    double opacity = 0.0;
    QPointF offset{0.0, -3.0};
    double radius = 3.0;

    bool operator==(const Shadow &) const = default;
};

// Alpha, transform and shadow of any widget, applied to the widget together
// with its subviews as the phone's layer does. The transform turns about the
// widget's centre and changes only the drawing: the frame, and so layout and
// touches, stay where they are. Stored in one graphics effect per widget,
// which replaces any other effect the widget had.
namespace ViewLayer {

double alpha(const QWidget *view);          // 1 when never set
void setAlpha(QWidget *view, double alpha); // clamped to 0..1

QTransform transform(const QWidget *view); // identity when never set
void setTransform(QWidget *view, const QTransform &transform);

Shadow shadow(const QWidget *view);
void setShadow(QWidget *view, const Shadow &shadow);

} // namespace ViewLayer

} // namespace platform::ui

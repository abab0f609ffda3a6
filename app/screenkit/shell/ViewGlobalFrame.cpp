/*
 * Reads and writes view geometry as doubles on top of Qt's integer rectangles. Edge and centre
 * setters are turned into a new x or y, and a change from any setter reaches the widget through
 * setFrame() in a single setGeometry() call. The quantities not being set come from the widget as
 * whole numbers, so rounding leaves them as they are.
 */
#include "app/screenkit/shell/ViewGlobal.h"

#include <QWidget>

#include <cmath>

namespace ViewGlobal {

namespace {

int points(double value)
{
    // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    return static_cast<int>(std::lround(value));
}

void setFrame(QWidget *view, double x, double y, double w, double h)
{
    view->setGeometry(points(x), points(y), points(w), points(h));
}

} // namespace

double x(const QWidget *view) { return view->x(); }
void setX(QWidget *view, double value) { setFrame(view, value, view->y(), view->width(), view->height()); }
double y(const QWidget *view) { return view->y(); }
void setY(QWidget *view, double value) { setFrame(view, view->x(), value, view->width(), view->height()); }
double left(const QWidget *view) { return view->x(); }
void setLeft(QWidget *view, double value) { setX(view, value); }
double top(const QWidget *view) { return view->y(); }
void setTop(QWidget *view, double value) { setY(view, value); }

// One more than QRect::right() would give, since this is the edge just past the last column.
double right(const QWidget *view) { return view->x() + view->width(); }
void setRight(QWidget *view, double value) { setX(view, value - view->width()); }
double bottom(const QWidget *view) { return view->y() + view->height(); }
void setBottom(QWidget *view, double value) { setY(view, value - view->height()); }

double centerX(const QWidget *view) { return view->x() + view->width() / 2.0; }
// An odd width can miss by half a point: centre 10 at width 5 gives x 7.5, rounded to 8, and
// centerX() then reads 10.5.
void setCenterX(QWidget *view, double value) { setX(view, value - view->width() / 2.0); }
double centerY(const QWidget *view) { return view->y() + view->height() / 2.0; }
void setCenterY(QWidget *view, double value) { setY(view, value - view->height() / 2.0); }

double width(const QWidget *view) { return view->width(); }
void setWidth(QWidget *view, double value)
{
    if (value < 0)
        return;
    setFrame(view, view->x(), view->y(), value, view->height());
}
double height(const QWidget *view) { return view->height(); }
void setHeight(QWidget *view, double value) { setFrame(view, view->x(), view->y(), view->width(), value); }

QSizeF size(const QWidget *view) { return QSizeF(view->size()); }
void setSize(QWidget *view, const QSizeF &value)
{
    setFrame(view, view->x(), view->y(), value.width(), value.height());
}

} // namespace ViewGlobal

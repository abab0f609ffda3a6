/*
 * Gives views rounded, circular or bordered outlines by two routes. The radius and border helpers
 * go through changeLook(), which edits the ViewStyle of a View or Button and falls back to a mask
 * for other widgets; the rounded-corner functions set a mask whatever the widget is. Radii and
 * masks are worked out from the size at the call, so call these after layout and again after a
 * resize.
 */
#include "app/screenkit/shell/RectCorner.h"
#include "app/screenkit/shell/ViewGlobal.h"

#include "platform/views/Button.h"
#include "platform/views/View.h"

#include <QPainterPathStroker>
#include <QRegion>
#include <QWidget>

using namespace platform::ui;

namespace ViewGlobal {

namespace {

// The layer look of a view: platform views and buttons draw it themselves;
// any other widget can only be clipped to its outline by a mask.
void changeLook(QWidget *view, const std::function<void(ViewStyle &)> &change)
{
    if (auto *plain = qobject_cast<View *>(view)) {
        // The whole style is read, changed and written back, so fields that `change` does not
        // touch survive.
        ViewStyle style = plain->viewStyle();
        change(style);
        plain->setViewStyle(style);
    } else if (auto *button = qobject_cast<Button *>(view)) {
        ViewStyle style = button->viewStyle();
        change(style);
        button->setViewStyle(style);
    } else if (view) {
        // Nothing is remembered for such widgets: each call starts from a fresh style, and a
        // radius of 0 or an empty size removes the mask set earlier.
        ViewStyle style;
        style.clipsToBounds = true;
        change(style);
        if (style.clipsToBounds && style.cornerRadius > 0 && !view->size().isEmpty())
            view->setMask(QRegion(roundedRectPath(view->rect(), style.cornerRadius).toFillPolygon().toPolygon()));
        else
            view->clearMask();
    }
}

void circle(QWidget *view, double borderWidth, const QColor &borderColor)
{
    changeLook(view, [&](ViewStyle &style) {
        style.clipsToBounds = true;
        // A true circle needs a square view: 40 by 40 gets radius 20, but 80 by 40 gets 40, which
        // is the full height.
        style.cornerRadius = view->width() / 2.0;
        // With width 0 the style's existing border is kept.
        if (borderWidth > 0) {
            style.borderWidth = borderWidth;
            style.borderColor = borderColor;
        }
    });
}

void maskWith(QWidget *view, const QPainterPath &outline)
{
    view->setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

} // namespace

void doCircle(QWidget *view)
{
    circle(view, 0, {});
}

void doCircleFrame(QWidget *view)
{
    circle(view, 1.0, Qt::white);
}

void doCircleFrameWithBorderColor(QWidget *view, const QColor &color)
{
    circle(view, 0.5, color);
}

void doNotCircleFrame(QWidget *view)
{
    changeLook(view, [](ViewStyle &style) {
        style.cornerRadius = 0;
        style.borderWidth = 0;
    });
}

void doCircleRadius(QWidget *view)
{
    changeLook(view, [](ViewStyle &style) {
        style.cornerRadius = 2.5;
        style.borderWidth = 0;
        style.clipsToBounds = true;
    });
}

void AddRoundedCorners(QWidget *view, float radius, unsigned corners)
{
    AddRoundedCorners(view, QRectF(view->rect()), radius, corners);
}

void AddRoundedCorners(QWidget *view, const QRectF &rect, float radius, unsigned corners)
{
    maskWith(view, roundedCornersPath(rect, corners, QSizeF(radius, radius)));
}

void AddBorderedRoundedCorners(QWidget *view, float radius, int corners, double borderWidth,
                               const QColor & /*borderColor*/)
{
    const QPainterPath outline = roundedCornersPath(QRectF(view->rect()), static_cast<unsigned>(corners),
                                                    QSizeF(radius, radius));
    QPainterPathStroker stroker;
    // The stroke is centred on the outline, so a width of 4 reaches 2 points outwards. The
    // intersection then cuts off what lies beyond the view's bounds.
    stroker.setWidth(borderWidth);
    maskWith(view, outline.united(stroker.createStroke(outline)).intersected(
                       [&] { QPainterPath b; b.addRect(QRectF(view->rect())); return b; }()));
}

} // namespace ViewGlobal

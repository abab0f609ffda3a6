/*
 * Clips a widget to a shape with chosen corners rounded. The path function builds the outline, and
 * a keeper object, owned by the widget as its child, turns it into the widget's mask and rebuilds
 * it on each resize. The keeper's presence is the only record that a widget is masked, so setting,
 * removing and querying all begin by finding it.
 */
#include "platform/views/CornerMask.h"

#include <QEvent>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <algorithm>

namespace platform::ui {

QPainterPath roundedCornerPath(const QRectF &rect, unsigned corners, const QSizeF &radii)
{
    // Radii stop at half the side, so opposite arcs meet but never overlap: a radius of 30 on a
    // height of 40 becomes 20.
    const double rx = std::clamp(radii.width(), 0.0, rect.width() / 2);
    const double ry = std::clamp(radii.height(), 0.0, rect.height() / 2);
    QPainterPath path;
    if (rx <= 0 || ry <= 0 || (corners & RoundedCornerAll) == 0) {
        path.addRect(rect);
        return path;
    }
    // The outline runs clockwise on screen (top left, top right, bottom
    // right, bottom left); Qt's angles turn the other way, so every quarter
    // arc sweeps -90 degrees from where the previous edge ends.
    const auto arc = [&](unsigned corner, QPointF square, QRectF box, double start) {
        if (corners & corner)
            path.arcTo(box, start, -90);
        else
            path.lineTo(square);
    };
    const double l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    path.moveTo((corners & RoundedCornerTopLeft) ? QPointF(l + rx, t) : QPointF(l, t));
    // Each box is the full ellipse the quarter arc is cut from. With a 100x40 rectangle at the
    // origin and radii of 10, this one is 20x20 at (80, 0), and its arc runs from (90, 0) to (100,
    // 10).
    arc(RoundedCornerTopRight, QPointF(r, t), QRectF(r - 2 * rx, t, 2 * rx, 2 * ry), 90);
    arc(RoundedCornerBottomRight, QPointF(r, b), QRectF(r - 2 * rx, b - 2 * ry, 2 * rx, 2 * ry), 0);
    arc(RoundedCornerBottomLeft, QPointF(l, b), QRectF(l, b - 2 * ry, 2 * rx, 2 * ry), -90);
    arc(RoundedCornerTopLeft, QPointF(l, t), QRectF(l, t, 2 * rx, 2 * ry), 180);
    path.closeSubpath();
    return path;
}

namespace {

// Lives as a child of the masked view and masks it again after each resize.
class CornerMaskKeeper : public QObject
{
public:
    CornerMaskKeeper(QWidget *view, unsigned corners, const QSizeF &radii)
        : QObject(view)
        , m_view(view)
        , m_corners(corners)
        , m_radii(radii)
    {
        setObjectName(QStringLiteral("platform.CornerMaskKeeper"));
        view->installEventFilter(this);
        apply();
    }
    ~CornerMaskKeeper() override
    {
        // When the view itself is being destroyed the pointer is already null, and there is no
        // filter left to take off.
        if (m_view)
            m_view->removeEventFilter(this);
    }

    unsigned corners() const { return m_corners; }

    void apply()
    {
        // A view without a size yet gets no mask here; its first real resize brings the call back.
        if (!m_view || m_view->size().isEmpty())
            return;
        const QPainterPath path = roundedCornerPath(QRectF(m_view->rect()), m_corners, m_radii);
        // A region is made of whole pixels, so the curve is rounded to integer points and its edge
        // is not antialiased.
        m_view->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view && event->type() == QEvent::Resize)
            apply();
        // The resize is only observed; the view must still receive it.
        return false;
    }

private:
    QPointer<QWidget> m_view;
    unsigned m_corners;
    QSizeF m_radii;
};

CornerMaskKeeper *keeperOf(const QWidget *view)
{
    // The keeper class has no Q_OBJECT, so the type alone would match any QObject child; the
    // object name picks it out.
    return view ? view->findChild<CornerMaskKeeper *>(QStringLiteral("platform.CornerMaskKeeper"),
                                                      Qt::FindDirectChildrenOnly)
                : nullptr;
}

} // namespace

namespace CornerMask {

void setRoundedCorners(QWidget *view, unsigned corners, const QSizeF &radii)
{
    if (!view)
        return;
    // The old keeper must go first, or it would put its own corners back at the next resize.
    delete keeperOf(view);
    new CornerMaskKeeper(view, corners & RoundedCornerAll, radii);
}

void remove(QWidget *view)
{
    if (!view)
        return;
    delete keeperOf(view);
    // Deleting the keeper only stops the updates; the last mask stays on the widget until cleared.
    view->clearMask();
}

unsigned corners(const QWidget *view)
{
    const CornerMaskKeeper *keeper = keeperOf(view);
    return keeper ? keeper->corners() : 0;
}

bool hasMask(const QWidget *view)
{
    return keeperOf(view) != nullptr;
}

} // namespace CornerMask

} // namespace platform::ui

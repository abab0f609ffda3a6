/*
 * Works out where content lands in a view's bounds: stretched to them, scaled with its proportions
 * kept, or at its own size against an edge, a corner or the middle.
 */
#include "platform/views/ContentMode.h"

#include <algorithm>

namespace platform::ui {

QRectF contentRect(ContentMode mode, const QSizeF &contentSize, const QRectF &bounds)
{
    // Also keeps the aspect modes below from dividing by a zero width or height.
    if (contentSize.isEmpty())
        return {};
    const double w = contentSize.width(), h = contentSize.height();
    const double left = bounds.left(), top = bounds.top();
    // Left and top positions for content flush with the far edges; they fall before the bounds
    // when the content is larger.
    const double right = bounds.right() - w, bottom = bounds.bottom() - h;
    const double midX = bounds.center().x() - w / 2, midY = bounds.center().y() - h / 2;

    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
        return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const double sx = bounds.width() / w, sy = bounds.height() / h;
        // For 200x100 content in 100x100 bounds the ratios are 0.5 and 1: fit gives 100x50 placed
        // 25 down, fill gives 200x100 starting 50 left of the bounds.
        const double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        const QSizeF scaled(w * s, h * s);
        return QRectF(bounds.center().x() - scaled.width() / 2, bounds.center().y() - scaled.height() / 2,
                      scaled.width(), scaled.height());
    }
    case ContentMode::Center: return QRectF(midX, midY, w, h);
    case ContentMode::Top: return QRectF(midX, top, w, h);
    case ContentMode::Bottom: return QRectF(midX, bottom, w, h);
    case ContentMode::Left: return QRectF(left, midY, w, h);
    case ContentMode::Right: return QRectF(right, midY, w, h);
    case ContentMode::TopLeft: return QRectF(left, top, w, h);
    case ContentMode::TopRight: return QRectF(right, top, w, h);
    case ContentMode::BottomLeft: return QRectF(left, bottom, w, h);
    case ContentMode::BottomRight: return QRectF(right, bottom, w, h);
    }
    return bounds;
}

} // namespace platform::ui

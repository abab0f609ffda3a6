/*
 * Renders a widget, or just the part of a rectangle inside its bounds, to an image through
 * QWidget::grab().
 */
#include "platform/ui/ViewSnapshot.h"

#include <QWidget>

namespace platform::ui::ViewSnapshot {

QImage imageFromView(QWidget *view, const QRect &rect)
{
    if (!view)
        return {};
    const QRect cut = rect.isEmpty() ? view->rect() : rect.intersected(view->rect());
    if (cut.isEmpty())
        return {};
    return view->grab(cut).toImage();
}

} // namespace platform::ui::ViewSnapshot

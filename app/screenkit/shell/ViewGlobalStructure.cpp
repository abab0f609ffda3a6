/*
 * Searches and changes the widget tree: it finds controllers and focus, attaches lines, images and
 * tap recognisers, and removes views. Layout that must outlast a call is kept up by two event
 * filters, FollowSuperviewSize and CenterConstraints. Each is a child of the subview it manages,
 * so it is deleted with it, and each does nothing while that subview sits in a different parent.
 */
#include "app/screenkit/shell/ViewGlobal.h"

#include "platform/ui/ViewController.h"
#include "platform/views/HitArea.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/View.h"
#include "platform/views/ViewTag.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <cmath>
#include <optional>

using namespace platform::ui;

namespace ViewGlobal {

namespace {

// Stands in for the phone's flexible-width / flexible-height autoresizing:
// when the superview grows or shrinks, the subview's width (height) changes
// by the same amount and its position stays.
class FollowSuperviewSize final : public QObject
{
public:
    // The parent is captured once, so the subview must already be in its superview; otherwise no
    // filter is installed.
    FollowSuperviewSize(QWidget *subview, bool flexibleWidth, bool flexibleHeight)
        : QObject(subview)
        , m_subview(subview)
        , m_parent(subview->parentWidget())
        , m_lastSize(m_parent ? m_parent->size() : QSize())
        , m_width(flexibleWidth)
        , m_height(flexibleHeight)
    {
        if (m_parent)
            m_parent->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_parent && event->type() == QEvent::Resize && m_subview
            && m_subview->parentWidget() == m_parent) {
            // Qt delivers the resize event after the geometry has changed, so size() is already
            // the new one. Comparing with the stored size rather than the event's old size gives
            // the full change since the last adjustment.
            const QSize now = m_parent->size();
            QRect frame = m_subview->geometry();
            // A parent going from 200 to 260 wide adds 60 to the subview's width; shrinking stops
            // at 0.
            if (m_width)
                frame.setWidth(std::max(0, frame.width() + now.width() - m_lastSize.width()));
            if (m_height)
                frame.setHeight(std::max(0, frame.height() + now.height() - m_lastSize.height()));
            m_lastSize = now;
            m_subview->setGeometry(frame);
        }
        // The event is only observed; returning true would keep it from the superview.
        return false;
    }

private:
    QPointer<QWidget> m_subview;
    // Must stay declared before m_lastSize, whose initialiser reads it.
    QPointer<QWidget> m_parent;
    QSize m_lastSize;
    bool m_width;
    bool m_height;
};

// Keeps a subview centred in its superview (the two centre constraints),
// and with `pinHeight` stretches the superview to the subview's height.
class CenterConstraints final : public QObject
{
public:
    // The pinned height is the subview's height at this moment. If the subview later changes
    // height it is centred again, but the superview keeps the first value.
    CenterConstraints(QWidget *view, QWidget *subview, bool pinHeight)
        : QObject(subview)
        , m_view(view)
        , m_subview(subview)
        , m_height(pinHeight ? std::optional<int>(subview->height()) : std::nullopt)
    {
        // A size change on either side moves the centre, so both are watched.
        view->installEventFilter(this);
        subview->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((watched == m_view || watched == m_subview) && event->type() == QEvent::Resize && !m_applying)
            apply();
        return false;
    }

private:
    void apply()
    {
        if (!m_view || !m_subview || m_subview->parentWidget() != m_view)
            return;
        // Resizing the superview below can deliver a resize event straight back to this filter;
        // the flag stops apply() from entering itself.
        m_applying = true;
        // Has to come before the sizes are read, or the subview would be centred in the old
        // height.
        if (m_height && m_view->height() != *m_height)
            m_view->resize(m_view->width(), *m_height);
        const QSize outer = m_view->size(), inner = m_subview->size();
        // A 50-wide subview in a 101-wide view lands at 25.5, rounded to 26. One that is 80 wide
        // in a 50-wide view lands at -15 and sticks out equally on both sides.
        m_subview->move(static_cast<int>(std::lround((outer.width() - inner.width()) / 2.0)),
                        static_cast<int>(std::lround((outer.height() - inner.height()) / 2.0)));
        m_applying = false;
    }

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_subview;
    std::optional<int> m_height;
    bool m_applying = false;
};

View *addLine(QWidget *view, const QColor &color, const QRect &frame, bool flexibleWidth)
{
    auto *line = new View(frame, view);
    line->setBackgroundColor(color);
    // Lets touches on the line reach the view underneath.
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    new FollowSuperviewSize(line, flexibleWidth, !flexibleWidth);
    // A child added to a parent that is already visible stays hidden until it is shown explicitly.
    line->show();
    return line;
}

} // namespace

ViewController *viewController(const QWidget *view)
{
    for (const QWidget *current = view; current; current = current->parentWidget()) {
        if (ViewController *controller = ViewController::controllerOfView(current))
            return controller;
    }
    return nullptr;
}

QWidget *findFirstResponder(QWidget *view)
{
    if (!view)
        return nullptr;
    // The widget that has, or will have when its window is active, the focus.
    if (view->window()->focusWidget() == view)
        return view;
    // children() also holds plain objects such as the layout helpers, so non-widgets are skipped.
    for (QObject *child : view->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child)) {
            if (QWidget *found = findFirstResponder(widget))
                return found;
        }
    }
    return nullptr;
}

void removeFromSuperview(QWidget *view)
{
    if (!view || !view->parentWidget())
        return;
    view->hide();
    // Without a parent the widget counts as a top-level window, so it has to stay hidden until it
    // is deleted.
    view->setParent(nullptr);
    view->deleteLater();
}

void removeAllSubviews(QWidget *view)
{
    // findChildren() returns its own list, so detaching children inside the loop does not disturb
    // the iteration.
    for (QWidget *child : view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        removeFromSuperview(child);
}

void addTapAction(QWidget *view, GestureRecognizer::Action action)
{
    // A view set to let mouse events through would never receive the tap.
    view->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    view->setAttribute(Qt::WA_AcceptTouchEvents);
    auto *tap = new TapGestureRecognizer(std::move(action));
    tap->setNumberOfTapsRequired(1);
    tap->setCancelsTouchesInView(false);
    addGestureRecognizer(view, tap);
}

void addCenterConstraintsToSubview(QWidget *view, QWidget *subview, bool expandHeight)
{
    if (!view || !subview)
        return;
    // The centring takes effect only while `subview` is a child of `view`, so add it there first.
    // Each call creates another helper; one call per subview is enough.
    new CenterConstraints(view, subview, expandHeight);
}

QWidget *addBottomLineWithColor(QWidget *view, const QColor &color)
{
    // In a view 50 points high the line sits at y 49, the last row inside the bounds.
    View *line = addLine(view, color, QRect(0, view->height() - 1, view->width(), 1), true);
    ViewTag::setTag(line, kBottomLineTag);
    return line;
}

void setBottomLineHide(QWidget *view, bool hide)
{
    if (QWidget *line = ViewTag::viewWithTag(view, kBottomLineTag))
        line->setHidden(hide);
}

QWidget *addTopLineWithColor(QWidget *view, const QColor &color)
{
    return addLine(view, color, QRect(0, 0, view->width(), 1), true);
}

QWidget *addRightLineWithColor(QWidget *view, const QColor &color)
{
    return addLine(view, color, QRect(view->width() - 1, 0, 1, view->height()), false);
}

ImageView *addArrowRight(QWidget *view, const QString &imageName, const QSizeF &size, double rightPadding)
{
    auto *arrow = new ImageView(Image::named(imageName), view);
    // In a 300 by 44 view, an 8 by 14 image with padding 15 goes to (277, 15). The position is
    // computed once, with no helper to follow later resizes.
    arrow->setGeometry(QRectF(view->width() - size.width() - rightPadding, (view->height() - size.height()) / 2,
                              size.width(), size.height())
                           .toRect());
    arrow->show();
    return arrow;
}

EdgeInsets hitTestEdgeInsets(const QWidget *view)
{
    return HitArea::edgeInsets(view);
}

void setHitTestEdgeInsets(QWidget *view, const EdgeInsets &insets)
{
    HitArea::setEdgeInsets(view, insets);
}

void expandHitArea(QWidget *view)
{
    HitArea::expand(view);
}

} // namespace ViewGlobal

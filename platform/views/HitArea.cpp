#include "platform/views/HitArea.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace platform::ui::HitArea {

namespace {

// Holds a view's insets and hands it the touches that land in its enlarged
// area outside its frame. It filters the view's parent, where such touches
// arrive, and the view itself, to follow it to a new parent.
class HitAreaForwarder final : public QObject
{
public:
    explicit HitAreaForwarder(QWidget *view)
        : QObject(view)
        , m_view(view)
    {
        setObjectName(QStringLiteral("kovaHitAreaForwarder"));
        view->installEventFilter(this);
        watchParent();
    }

    EdgeInsets insets;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_view) {
            if (event->type() == QEvent::ParentChange)
                watchParent();
            return false;
        }
        if (watched != m_parent || !m_view || m_forwarding)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return forwardPress(static_cast<QMouseEvent *>(event));
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease:
            if (!m_tracking)
                return false;
            if (event->type() == QEvent::MouseButtonRelease)
                m_tracking = false;
            forward(static_cast<QMouseEvent *>(event));
            return true;
        default:
            return false;
        }
    }

private:
    void watchParent()
    {
        if (m_parent)
            m_parent->removeEventFilter(this);
        m_parent = m_view->parentWidget();
        m_tracking = false;
        if (m_parent)
            m_parent->installEventFilter(this);
    }

    bool forwardPress(QMouseEvent *event)
    {
        const QPointF local = m_view->mapFrom(m_parent.data(), event->position());
        // Touches on the frame itself reached the view already.
        if (m_view->rect().contains(local.toPoint()) || !contains(m_view, local, false))
            return false;
        if (!forward(event))
            return false;
        m_tracking = true;
        return true;
    }

    bool forward(QMouseEvent *event)
    {
        const QPointF local = m_view->mapFrom(m_parent.data(), event->position());
        QMouseEvent copy(event->type(), local, event->scenePosition(), event->globalPosition(), event->button(),
                         event->buttons(), event->modifiers(), event->pointingDevice());
        copy.setTimestamp(event->timestamp()); // a button tells a double click by it
        copy.setAccepted(false);
        // A view that ignores the copy must not pass it up to the parent,
        // which has the original already (and would hand it over again).
        const bool noPropagation = m_view->testAttribute(Qt::WA_NoMousePropagation);
        m_view->setAttribute(Qt::WA_NoMousePropagation);
        m_forwarding = true;
        QCoreApplication::sendEvent(m_view, &copy);
        m_forwarding = false;
        if (m_view)
            m_view->setAttribute(Qt::WA_NoMousePropagation, noPropagation);
        return copy.isAccepted();
    }

    QPointer<QWidget> m_view;
    QPointer<QWidget> m_parent;
    bool m_tracking = false;
    bool m_forwarding = false;
};

HitAreaForwarder *findForwarder(const QWidget *view)
{
    // Found by name and checked by type: the class has no meta-object of its
    // own, so findChild<> cannot tell it from other helper objects.
    if (!view)
        return nullptr;
    for (QObject *child : view->children()) {
        if (child && child->objectName() == QLatin1String("kovaHitAreaForwarder"))
            return dynamic_cast<HitAreaForwarder *>(child);
    }
    return nullptr;
}

} // namespace

EdgeInsets edgeInsets(const QWidget *view)
{
    const HitAreaForwarder *forwarder = findForwarder(view);
    return forwarder ? forwarder->insets : EdgeInsets();
}

void setEdgeInsets(QWidget *view, const EdgeInsets &insets)
{
    if (!view)
        return;
    HitAreaForwarder *forwarder = findForwarder(view);
    if (!forwarder)
        forwarder = new HitAreaForwarder(view);
    forwarder->insets = insets;
}

void expand(QWidget *view)
{
    setEdgeInsets(view, EdgeInsets::uniform(-10.0));
}

bool contains(const QWidget *view, const QPointF &point, bool requireEnabled)
{
    if (!view)
        return false;
    const EdgeInsets insets = edgeInsets(view);
    const bool useInsets = !insets.isZero() && !view->isHidden() && (!requireEnabled || view->isEnabled());
    const QRectF bounds(QPointF(0, 0), QSizeF(view->size()));
    return useInsets ? insetRect(bounds, insets).contains(point) : bounds.contains(point);
}

} // namespace platform::ui::HitArea

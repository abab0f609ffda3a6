#include "platform/views/GestureRecognizer.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace platform::ui {

namespace {
enum Phase { PhaseBegan, PhaseMoved, PhaseEnded };
}

// One per view with recognisers: filters the view's mouse events, feeds every
// enabled recogniser and decides whether the view sees the touch as well.
class GestureHost final : public QObject
{
public:
    explicit GestureHost(QWidget *view)
        : QObject(view)
        , m_view(view)
    {
        setObjectName(QStringLiteral("kovaGestureHost"));
        view->installEventFilter(this);
    }

    // Found by name and checked by type: the class has no meta-object of its
    // own, so findChild<> cannot tell it from other helper objects.
    static GestureHost *find(const QWidget *view)
    {
        if (!view)
            return nullptr;
        for (QObject *child : view->children()) {
            // Entries are null while the view deletes its children.
        if (child && child->objectName() == QLatin1String("kovaGestureHost"))
                return dynamic_cast<GestureHost *>(child);
        }
        return nullptr;
    }

    QList<GestureRecognizer *> recognizers;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_view || m_delivering)
            return false;
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove
            && type != QEvent::MouseButtonRelease)
            return false;
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_view->isEnabled())
            return false;

        int phase = PhaseMoved;
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            if (mouse->button() != Qt::LeftButton)
                return false;
            phase = PhaseBegan;
            m_touching = true;
        } else if (type == QEvent::MouseButtonRelease) {
            if (mouse->button() != Qt::LeftButton || !m_touching)
                return false;
            phase = PhaseEnded;
            m_touching = false;
        } else if (!m_touching) {
            return false; // hover
        }

        bool cancels = false;
        // A recogniser's action may delete recognisers; work on a guarded copy.
        const QList<QPointer<GestureRecognizer>> current(recognizers.begin(), recognizers.end());
        for (const QPointer<GestureRecognizer> &recognizer : current) {
            if (!recognizer || !recognizer->isEnabled())
                continue;
            cancels = cancels || recognizer->cancelsTouchesInView();
            recognizer->handleTouch(phase, mouse->position());
        }
        if (!cancels && m_view) {
            // The view gets the touch as well, but it ends here, as on the
            // phone, where the recognising view is the touch's target.
            QMouseEvent copy(type, mouse->position(), mouse->scenePosition(), mouse->globalPosition(),
                             mouse->button(), mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
            const bool noPropagation = m_view->testAttribute(Qt::WA_NoMousePropagation);
            m_view->setAttribute(Qt::WA_NoMousePropagation);
            m_delivering = true;
            QCoreApplication::sendEvent(m_view, &copy);
            m_delivering = false;
            if (m_view)
                m_view->setAttribute(Qt::WA_NoMousePropagation, noPropagation);
        }
        event->accept();
        return true;
    }

private:
    QPointer<QWidget> m_view;
    bool m_touching = false;
    bool m_delivering = false;
};

GestureRecognizer::GestureRecognizer(Action action)
{
    if (action)
        m_actions << std::move(action);
}

GestureRecognizer::~GestureRecognizer()
{
    if (GestureHost *host = GestureHost::find(m_view))
        host->recognizers.removeAll(this);
}

void GestureRecognizer::addTarget(Action action)
{
    if (action)
        m_actions << std::move(action);
}

void GestureRecognizer::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    if (!enabled) {
        // A gesture under way is cancelled, one not yet recognised dropped.
        if (m_state == State::Began || m_state == State::Changed)
            setState(State::Cancelled);
        else
            reset();
    }
}

QPointF GestureRecognizer::locationInView(const QWidget *view) const
{
    return view ? mapToWidget(m_location, view) : m_location;
}

QPointF GestureRecognizer::mapToWidget(const QPointF &point, const QWidget *widget) const
{
    if (!m_view || !widget || widget == m_view)
        return point;
    return widget->mapFromGlobal(m_view->mapToGlobal(point));
}

void GestureRecognizer::reset()
{
    m_state = State::Possible;
}

void GestureRecognizer::setState(State state)
{
    m_state = state;
    if (state != State::Possible && state != State::Failed) {
        // Copied: an action may add targets or delete this recogniser.
        const QList<Action> actions = m_actions;
        QPointer<GestureRecognizer> alive(this);
        for (const Action &action : actions) {
            action(*this);
            if (!alive)
                return;
        }
    }
    if (state == State::Ended || state == State::Cancelled || state == State::Failed)
        reset();
}

void GestureRecognizer::attach(QWidget *view)
{
    m_view = view;
    setParent(view);
}

void GestureRecognizer::handleTouch(int phase, const QPointF &point)
{
    m_location = point;
    switch (phase) {
    case PhaseBegan: touchBegan(point); break;
    case PhaseMoved: touchMoved(point); break;
    default: touchEnded(point); break;
    }
}

void addGestureRecognizer(QWidget *view, GestureRecognizer *recognizer)
{
    if (!view || !recognizer)
        return;
    if (QWidget *previous = recognizer->view(); previous && previous != view) {
        if (GestureHost *old = GestureHost::find(previous))
            old->recognizers.removeAll(recognizer);
    }
    GestureHost *host = GestureHost::find(view);
    if (!host)
        host = new GestureHost(view);
    if (!host->recognizers.contains(recognizer))
        host->recognizers << recognizer;
    recognizer->attach(view);
}

void removeGestureRecognizer(QWidget *view, GestureRecognizer *recognizer)
{
    if (!view || !recognizer || recognizer->view() != view)
        return;
    delete recognizer; // its destructor leaves the host's list
}

QList<GestureRecognizer *> gestureRecognizers(const QWidget *view)
{
    const GestureHost *host = GestureHost::find(view);
    return host ? host->recognizers : QList<GestureRecognizer *>();
}

} // namespace platform::ui

#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace platform::ui {

// Recognises one gesture from the mouse presses, moves and releases (left
// button) over a view, standing in for the phone's touch recognisers. A
// recogniser lives on one view (addGestureRecognizer), which owns it.
// Discrete gestures (tap, swipe) call their actions once, in the state
// Recognized; continuous ones (pan, long press) in Began, Changed and Ended
// (or Cancelled). After an end the recogniser is back in Possible, ready for
// the next touch. Times come from platform::Clock::current().
class GestureRecognizer : public QObject
{
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    static constexpr State Recognized = State::Ended;

    using Action = std::function<void(GestureRecognizer &)>;

    explicit GestureRecognizer(Action action = {});
    ~GestureRecognizer() override;

    void addTarget(Action action);

    State state() const { return m_state; }
    QWidget *view() const { return m_view; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    // When set (the default), touches the recogniser sees are not delivered
    // to the view; when cleared the view gets them too. Either way they stop
    // at the view and do not reach its parent.
    bool cancelsTouchesInView() const { return m_cancelsTouches; }
    void setCancelsTouchesInView(bool cancels) { m_cancelsTouches = cancels; }

    // The latest touch position in `view`'s coordinates (the recogniser's
    // view when null).
    QPointF locationInView(const QWidget *view = nullptr) const;

protected:
    virtual void touchBegan(const QPointF &point) = 0;
    virtual void touchMoved(const QPointF &point) = 0;
    virtual void touchEnded(const QPointF &point) = 0;
    // Back to the start of a gesture; subclasses clear their own state too.
    virtual void reset();

    // Moves to `state` and, for Began, Changed, Ended and Cancelled, calls
    // the actions. Ended, Cancelled and Failed then reset the recogniser.
    void setState(State state);
    // Converts between the recogniser's view and another widget.
    QPointF mapToWidget(const QPointF &point, const QWidget *widget) const;

private:
    friend class GestureHost;
    friend void addGestureRecognizer(QWidget *view, GestureRecognizer *recognizer);
    void attach(QWidget *view);
    void handleTouch(int phase, const QPointF &point);

    QPointer<QWidget> m_view;
    QList<Action> m_actions;
    State m_state = State::Possible;
    QPointF m_location;
    bool m_enabled = true;
    bool m_cancelsTouches = true;
};

// Attaches `recognizer` to `view`, which takes ownership of it.
void addGestureRecognizer(QWidget *view, GestureRecognizer *recognizer);
// Detaches and deletes it.
void removeGestureRecognizer(QWidget *view, GestureRecognizer *recognizer);
QList<GestureRecognizer *> gestureRecognizers(const QWidget *view);

} // namespace platform::ui

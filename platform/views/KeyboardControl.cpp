#include "platform/views/KeyboardControl.h"

#include "platform/views/CoveredFocus.h"
#include "platform/views/KeyRepeat.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace platform::ui::KeyboardControl {

namespace {

bool isPrivateUse(char32_t c)
{
    return (c >= 0xE000 && c <= 0xF8FF) || (c >= 0xF0000 && c <= 0xFFFFD) || (c >= 0x100000 && c <= 0x10FFFD);
}

// Presses the button it watches on Return and Enter.
class ReturnPresses : public QObject
{
public:
    explicit ReturnPresses(QAbstractButton *button) : QObject(button)
    {
        KeyRepeat::install();
        button->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        auto *button = static_cast<QAbstractButton *>(watched);
        if (!KeyRepeat::isRepeat(*key) && button->isEnabled())
            button->click();
        return true;
    }
};

const char *const kKeyboardFocus = "keyboardFocus";

// Shows or hides the focus ring of `widget`: sets its keyboard-focus
// property and has its style sheet read again.
void showFocusRing(QWidget *widget, bool shown)
{
    if (widget->property(kKeyboardFocus).toBool() == shown)
        return;
    widget->setProperty(kKeyboardFocus, shown);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

// The dynamic property a window carries while the person's last input in
// it, or in a window opened over it, was the mouse or a touch.
const char *const kPointerInUse = "kovaPointerInUse";

// The window whose input state the window of `widget` shares: a window and
// those opened over it (alerts, sheets, pickers, whose parent it is) are
// used as one, so an alert opened by a click is the mouse's, as is the
// window the person comes back to from an alert answered by a click.
QWidget *inputOwner(const QWidget *widget)
{
    QWidget *window = widget->window();
    while (window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}

// A window nobody has pressed a key in yet is not the keyboard's: no ring
// shows until the first key.
bool pointerInUse(const QWidget *widget)
{
    const QVariant inUse = inputOwner(widget)->property(kPointerInUse);
    return !inUse.isValid() || inUse.toBool();
}

// The focus widget of `window`, when it shows where the keyboard is.
QWidget *trackedFocus(QWidget *window)
{
    QWidget *focused = QApplication::focusWidget();
    return focused && focused->window() == window && focused->property(kKeyboardFocus).isValid() ? focused
                                                                                                 : nullptr;
}

// Which of keyboard and pointer the person used last, window by window, as
// the desktop tracks it: a key press turns its window to the keyboard (and
// the control holding the focus there shows its ring), a press of a mouse
// button or a touch to the pointer, which also puts away the ring shown.
// A window and those opened over it count as one (inputOwner). A window
// nobody has pressed a key in yet counts as the pointer's.
class InputWatch : public QObject
{
public:
    using QObject::QObject;

    static InputWatch *instance()
    {
        static QPointer<InputWatch> watch; // main thread; goes with the application
        if (!watch && QCoreApplication::instance()) {
            watch = new InputWatch(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(watch);
        }
        return watch;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        const bool key = type == QEvent::KeyPress && !isModifierKey(static_cast<QKeyEvent *>(event)->key());
        const bool pointer = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
                             || type == QEvent::TouchBegin || type == QEvent::TabletPress;
        if (!key && !pointer)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        QWidget *owner = inputOwner(widget);
        if (const QVariant was = owner->property(kPointerInUse); was.isValid() && was.toBool() == pointer)
            return false;
        owner->setProperty(kPointerInUse, pointer);
        QWidget *focused = trackedFocus(widget->window());
        if (!focused)
            return false;
        if (key) {
            showFocusRing(focused, true);
        } else if (focused->property(kKeyboardFocus).toBool()) {
            // The control showing the ring gives up the focus: a push
            // button's style sheet polished again while it keeps the focus
            // would draw the platform's button face instead.
            focused->clearFocus();
        }
        return false;
    }
};

// Shows the focus ring of the widget it watches while it has the focus and
// its window is the keyboard's, and draws it over the widget unless the
// widget draws its own.
class FocusTracker : public QObject
{
public:
    FocusTracker(QWidget *widget, FocusRingDrawing drawing) : QObject(widget), m_drawing(drawing)
    {
        InputWatch::instance();
        widget->setProperty(kKeyboardFocus, false);
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = static_cast<QWidget *>(watched);
        switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            showFocusRing(widget, reason != Qt::MouseFocusReason && !pointerInUse(widget));
            return false;
        }
        case QEvent::FocusOut:
            showFocusRing(widget, false);
            return false;
        case QEvent::Paint:
            if (m_drawing != FocusRingDrawing::OverTheWidget || !widget->property(kKeyboardFocus).toBool())
                return false;
            // The widget draws itself first (the event goes to it straight,
            // not through this filter again), then the ring goes over it.
            static_cast<QObject *>(widget)->event(event);
            {
                QPainter painter(widget);
                paintFocusRing(painter, QRectF(widget->rect()));
            }
            return true;
        default:
            return false;
        }
    }

private:
    FocusRingDrawing m_drawing;
};

} // namespace

bool isGlyphOnly(const QString &text)
{
    bool glyph = false;
    for (char32_t c : text.toUcs4()) {
        if (isPrivateUse(c))
            glyph = true;
        else if (!QChar::isSpace(c))
            return false;
    }
    return glyph;
}

QString readableName(const QString &caption)
{
    return isGlyphOnly(caption) ? QString() : caption;
}

QString nameFor(const QObject &item, const QString &caption)
{
    const QString given = item.property("accessibleName").toString();
    return given.isEmpty() ? readableName(caption) : given;
}

void paintFocusRing(QPainter &painter, const QRectF &bounds, double radius)
{
    // Near-black and white: against any colour one of the two reads at 4:1
    // or more.
    static const QColor kDark(20, 28, 48);
    const double width = kFocusRingWidth;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QRectF outer = bounds.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    const double outerRadius = std::min({radius, outer.height() / 2, outer.width() / 2});
    painter.setPen(QPen(kDark, width));
    painter.drawRoundedRect(outer, outerRadius, outerRadius);
    const QRectF inner = outer.adjusted(width, width, -width, -width);
    const double innerRadius = std::max(0.0, outerRadius - width);
    painter.setPen(QPen(Qt::white, width));
    painter.drawRoundedRect(inner, innerRadius, innerRadius);
    painter.restore();
}

void trackKeyboardFocus(QWidget *widget, FocusRingDrawing drawing)
{
    CoveredFocus::install();
    KeyRepeat::install();
    new FocusTracker(widget, drawing);
}

bool lastInputWasPointer(const QWidget *widget)
{
    return pointerInUse(widget);
}

bool hasKeyboardFocus(const QWidget *widget)
{
    return widget->hasFocus() && widget->property(kKeyboardFocus).toBool();
}

void makeTabPressable(QAbstractButton *button)
{
    button->setFocusPolicy(Qt::TabFocus);
    new ReturnPresses(button);
    trackKeyboardFocus(button);
}

} // namespace platform::ui::KeyboardControl

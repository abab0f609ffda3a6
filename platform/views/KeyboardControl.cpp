#include "platform/views/KeyboardControl.h"

#include "platform/views/CoveredFocus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QStyle>
#include <QWidget>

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
    explicit ReturnPresses(QAbstractButton *button) : QObject(button) { button->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        auto *button = static_cast<QAbstractButton *>(watched);
        if (!key->isAutoRepeat() && button->isEnabled())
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

// Which of keyboard and pointer the person used last, as the desktop
// tracks it: a key press turns to the keyboard, a press of a mouse button
// or a touch to the pointer, which also puts away the focus ring shown.
// Focus that moves on by itself (a focused control hidden as its screen
// goes, which Qt hands on as if by Tab) then shows a ring only when the
// keyboard made the screen go.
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

    bool keyboardInUse() const { return m_keyboard; }

    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (!isModifierKey(static_cast<QKeyEvent *>(event)->key()))
                m_keyboard = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            if (m_keyboard) {
                m_keyboard = false;
                // The control showing the ring gives up the focus: a push
                // button's style sheet polished again while it keeps the
                // focus would draw the platform's button face instead.
                QWidget *focused = QApplication::focusWidget();
                if (focused && focused->property(kKeyboardFocus).toBool())
                    focused->clearFocus();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool m_keyboard = false;
};

// Shows the focus ring of the widget it watches while the focus it got
// came by the keyboard's Tab or Backtab.
class FocusTracker : public QObject
{
public:
    explicit FocusTracker(QWidget *widget) : QObject(widget)
    {
        InputWatch::instance();
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const InputWatch *input = InputWatch::instance();
        const bool byKeyboard = event->type() == QEvent::FocusIn
                                && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                                && input && input->keyboardInUse();
        showFocusRing(static_cast<QWidget *>(watched), byKeyboard);
        return false;
    }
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

QColor focusRingColor(const QColor &color)
{
    QColor ring = color.isValid() ? color : QColor(0, 122, 255);
    ring.setAlpha(210);
    return ring;
}

void trackKeyboardFocus(QWidget *widget)
{
    CoveredFocus::install();
    new FocusTracker(widget);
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

QString focusRingStyle(const QColor &color)
{
    const QColor ring = focusRingColor(color);
    return QStringLiteral("QPushButton[keyboardFocus=\"true\"] { border: %1px solid rgba(%2, %3, %4, %5); "
                          "border-radius: 6px; }")
        .arg(kFocusRingWidth)
        .arg(ring.red())
        .arg(ring.green())
        .arg(ring.blue())
        .arg(ring.alpha());
}

} // namespace platform::ui::KeyboardControl

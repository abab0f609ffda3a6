#include "platform/views/KeyboardControl.h"

#include <QAbstractButton>
#include <QFocusEvent>
#include <QKeyEvent>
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

// Sets the widget's keyboard-focus property as focus comes and goes, and
// has its style sheet read again.
class FocusTracker : public QObject
{
public:
    explicit FocusTracker(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool byKeyboard = event->type() == QEvent::FocusIn
                                && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason);
        if (widget->property(kKeyboardFocus).toBool() != byKeyboard) {
            widget->setProperty(kKeyboardFocus, byKeyboard);
            widget->style()->unpolish(widget);
            widget->style()->polish(widget);
            widget->update();
        }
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

#pragma once

#include <QAccessibleWidget>

namespace platform::ui {

class Button;

// What screen readers and other assistive tools learn of a Button: a push
// button named by its accessible name when one is set, else by the title it
// shows now (never by icon-font glyphs: such a button is unnamed), with a
// press action. Button paints its own title, so Qt's own button interface
// would find no text.
class ButtonAccessible : public QAccessibleWidget
{
public:
    explicit ButtonAccessible(Button *button);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;

    // Makes Qt use this interface for every Button; safe to call again.
    static void install();
};

} // namespace platform::ui

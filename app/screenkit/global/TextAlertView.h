#pragma once

#include "platform/views/AlertView.h"

class QLineEdit;
class TextAlertView;

// Hears the alert's usual calls and, when it closes through button 1 (the
// one other button), the text that was entered.
class TextAlertViewDelegate : public platform::ui::AlertViewDelegate
{
public:
    virtual void textAlertViewDidCloseWithText(TextAlertView &, const QString &) {}
};

// An alert with one text field under its message. Main thread only; it
// deletes itself once dismissed.
class TextAlertView : public platform::ui::AlertView, private platform::ui::AlertViewDelegate
{
    Q_OBJECT
public:
    TextAlertView(const QString &title, const QString &message, TextAlertViewDelegate *delegate,
                  const QString &cancelButtonTitle, const QString &otherButtonTitle, QWidget *parent = nullptr);

    QLineEdit *textField() const { return m_textField; }
    TextAlertViewDelegate *textAlertDelegate() const { return m_textDelegate; }

    // Shows the alert with the keyboard focus in the field.
    void show();

private:
    // The platform alert tells this object; the calls go on to the delegate.
    void alertViewClickedButtonAtIndex(platform::ui::AlertView &alert, int index) override;
    void didPresentAlertView(platform::ui::AlertView &alert) override;
    void alertViewWillDismissWithButtonIndex(platform::ui::AlertView &alert, int index) override;
    void alertViewDidDismissWithButtonIndex(platform::ui::AlertView &alert, int index) override;

    TextAlertViewDelegate *m_textDelegate = nullptr;
    QLineEdit *m_textField = nullptr;
};

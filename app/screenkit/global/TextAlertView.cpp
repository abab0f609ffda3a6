/*
 * Wraps a one-field text prompt around the platform alert by making the object its own delegate.
 * Alert callbacks arrive here and go on to the caller's delegate, when there is one, with the
 * field's text added in the closing step.
 */
#include "app/screenkit/global/TextAlertView.h"

#include <QLineEdit>

TextAlertView::TextAlertView(const QString &title, const QString &message, TextAlertViewDelegate *delegate,
                             const QString &cancelButtonTitle, const QString &otherButtonTitle, QWidget *parent)
    : AlertView(title, message, nullptr, cancelButtonTitle,
                otherButtonTitle.isEmpty() ? QStringList() : QStringList{otherButtonTitle}, parent)
    , m_textDelegate(delegate)
{
    setAlertViewStyle(platform::ui::AlertViewStyle::PlainTextInput);
    m_textField = textFieldAtIndex(0);
    m_textField->setInputMethodHints(Qt::ImhNoPredictiveText);
    // Set here, as the base constructor was given no delegate.
    setDelegate(this);
}

void TextAlertView::show()
{
    AlertView::show();
    m_textField->setFocus();
}

void TextAlertView::alertViewClickedButtonAtIndex(platform::ui::AlertView &alert, int index)
{
    if (m_textDelegate)
        m_textDelegate->alertViewClickedButtonAtIndex(alert, index);
}

void TextAlertView::didPresentAlertView(platform::ui::AlertView &alert)
{
    if (m_textDelegate)
        m_textDelegate->didPresentAlertView(alert);
}

void TextAlertView::alertViewWillDismissWithButtonIndex(platform::ui::AlertView &alert, int index)
{
    if (!m_textDelegate)
        return;
    // The text goes out first, so the delegate has it before the general will-dismiss call;
    // closing with another index, such as 0, sends no text.
    if (index == 1)
        m_textDelegate->textAlertViewDidCloseWithText(*this, m_textField->text());
    m_textDelegate->alertViewWillDismissWithButtonIndex(alert, index);
}

void TextAlertView::alertViewDidDismissWithButtonIndex(platform::ui::AlertView &alert, int index)
{
    if (m_textDelegate)
        m_textDelegate->alertViewDidDismissWithButtonIndex(alert, index);
}

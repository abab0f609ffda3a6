/*
 * Turns the platform alert's dismissal callback into a call of one stored handler.
 */
#include "app/screenkit/global/Alert.h"

Alert::Alert(const QString &title, const QString &message, const QString &cancelButtonTitle,
             const QStringList &otherButtonTitles, QWidget *parent)
    : AlertView(title, message, nullptr, cancelButtonTitle, otherButtonTitles, parent)
{
}

void Alert::showWithHandler(Handler handler)
{
    // Set before show(), so that even an immediate dismissal reaches the handler.
    setDelegate(this);
    m_handler = std::move(handler);
    show();
}

void Alert::alertViewDidDismissWithButtonIndex(platform::ui::AlertView &, int buttonIndex)
{
    if (m_handler)
        m_handler(*this, buttonIndex);
}

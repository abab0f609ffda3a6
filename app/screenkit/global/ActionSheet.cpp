/*
 * Turns the platform sheet's delegate callback into a call of one stored handler, with the sheet
 * acting as its own delegate.
 */
#include "app/screenkit/global/ActionSheet.h"

ActionSheet::ActionSheet(const QString &title, const QString &cancelButtonTitle,
                         const QString &destructiveButtonTitle, const QStringList &otherButtonTitles)
    : platform::ui::ActionSheet(title, nullptr, cancelButtonTitle, destructiveButtonTitle, otherButtonTitles)
{
}

void ActionSheet::showInView(QWidget *view, Handler handler)
{
    // Delegate and handler are in place before the sheet appears, so a dismissal finds both.
    setDelegate(this);
    m_handler = std::move(handler);
    platform::ui::ActionSheet::showInView(view);
}

void ActionSheet::actionSheetDidDismissWithButtonIndex(platform::ui::ActionSheet &, int buttonIndex)
{
    if (m_handler)
        m_handler(*this, buttonIndex);
}

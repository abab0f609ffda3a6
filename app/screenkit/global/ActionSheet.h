#pragma once

#include "platform/views/ActionSheet.h"

#include <functional>

// An action sheet that reports the chosen button to a block instead of a
// delegate. Main thread only; it deletes itself once dismissed.
class ActionSheet : public platform::ui::ActionSheet, private platform::ui::ActionSheetDelegate
{
    Q_OBJECT
public:
    // Told once the sheet has gone, with the index of the chosen button.
    using Handler = std::function<void(ActionSheet &sheet, int buttonIndex)>;

    ActionSheet(const QString &title, const QString &cancelButtonTitle, const QString &destructiveButtonTitle,
                const QStringList &otherButtonTitles);

    // Makes the sheet its own delegate, keeps `handler` (an empty one is
    // never called) and shows the sheet over the window of `view`.
    void showInView(QWidget *view, Handler handler);
    const Handler &handler() const { return m_handler; }

private:
    void actionSheetDidDismissWithButtonIndex(platform::ui::ActionSheet &sheet, int buttonIndex) override;

    Handler m_handler;
};

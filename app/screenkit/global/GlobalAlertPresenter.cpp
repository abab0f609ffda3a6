/*
 * Translates a list of actions into one alert with a handler table that is looked up by the tapped
 * index. The building step holds copies of its input, as it may run after presentAlert has
 * returned.
 */
#include "app/screenkit/global/GlobalAlertPresenter.h"

#include "app/screenkit/global/Alert.h"

#include "platform/dispatch/Dispatch.h"

void GlobalAlertPresenter::presentAlert(const QString &title, const QString &message, const QList<Action> &actions)
{
    auto build = [title, message, actions] {
        QString cancelTitle;
        QStringList otherTitles;
        // Handlers by button index, in the alert's numbering.
        QList<std::function<void()>> handlers;
        std::function<void()> cancelHandler;
        bool hasCancel = false;
        for (const Action &action : actions) {
            // Only the first Cancel action takes the cancel place; a further one becomes an
            // ordinary button.
            if (action.style == Action::Style::Cancel && !hasCancel) {
                hasCancel = true;
                cancelTitle = action.title;
                cancelHandler = action.handler;
            } else {
                otherTitles << action.title;
                handlers << action.handler;
            }
        }
        // Keeps the table in step with the buttons: actions Retry, Cancel, Help give the handlers
        // Cancel, Retry, Help.
        if (hasCancel)
            handlers.prepend(cancelHandler);

        auto *alert = new Alert(title, message, cancelTitle, otherTitles);
        alert->showWithHandler([handlers](Alert &, int index) {
            if (index >= 0 && index < handlers.size() && handlers[index])
                handlers[index]();
        });
    };
    if (platform::Dispatch::isMainThread())
        build();
    else
        platform::Dispatch::runOnMainThread(std::move(build));
}

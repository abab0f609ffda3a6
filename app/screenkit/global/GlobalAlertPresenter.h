#pragma once

#include "app/services/network/AlertPresenter.h"

// Shows the non-screen code's alerts as the app's own alerts: the action
// styled Cancel becomes the cancel button (index 0), the others follow in
// their order, and the tapped button's handler runs once the alert has gone.
// Any thread may present; the alert is built on the main thread.
class GlobalAlertPresenter : public AlertPresenter
{
public:
    void presentAlert(const QString &title, const QString &message, const QList<Action> &actions) override;
};

#pragma once

#include "platform/views/AlertView.h"

#include <functional>

// An alert that reports the tapped button to a block instead of a delegate.
// Main thread only; like every alert it deletes itself once dismissed.
class Alert : public platform::ui::AlertView, private platform::ui::AlertViewDelegate
{
    Q_OBJECT
public:
    // Told once the alert has gone, with the index of the button that closed it.
    using Handler = std::function<void(Alert &alert, int buttonIndex)>;

    Alert(const QString &title, const QString &message, const QString &cancelButtonTitle,
          const QStringList &otherButtonTitles, QWidget *parent = nullptr);

    // Makes the alert its own delegate, keeps `handler` (an empty one is
    // never called) and shows the alert.
    void showWithHandler(Handler handler);
    const Handler &handler() const { return m_handler; }

private:
    void alertViewDidDismissWithButtonIndex(platform::ui::AlertView &alert, int buttonIndex) override;

    Handler m_handler;
};

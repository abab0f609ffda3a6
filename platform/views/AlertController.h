#pragma once

#include "platform/views/AlertView.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

namespace platform::ui {

// How an alert action looks and behaves: the cancel action (at most one)
// also answers Escape and is drawn bold; a destructive action is drawn red.
enum class AlertActionStyle { Default, Cancel, Destructive };

struct AlertAction
{
    QString title;
    AlertActionStyle style = AlertActionStyle::Default;
    // Runs after the alert has gone; may be empty.
    std::function<void()> handler;
};

// An alert described by title, message and actions in order, shown as an
// AlertView whose buttons are the actions in the order they were added.
// The handler of the action pressed runs once the alert has been dismissed.
// Main thread only; the alert deletes itself once dismissed.
class AlertController final : private AlertViewDelegate
{
public:
    AlertController(QString title, QString message);

    // Ignored once shown; a second cancel action is drawn as a default one.
    void addAction(AlertAction action);
    const QList<AlertAction> &actions() const { return m_actions; }
    QString title() const { return m_title; }
    QString message() const { return m_message; }

    // Shows the alert and hands this description over to it: the controller
    // deletes itself with the alert. Call it on an object made with new.
    void show();
    // The alert on screen; null before show() and after the dismissal.
    AlertView *alertView() const { return m_view; }

    // The controllers whose alerts are on screen, oldest first.
    static QList<AlertController *> visibleControllers();
    // Presses the action titled `title` as a tap would; false when this
    // alert is not on screen or has no such action.
    bool pressActionWithTitle(const QString &title);

private:
    ~AlertController() override;
    void alertViewDidDismissWithButtonIndex(AlertView &alert, int buttonIndex) override;

    QString m_title;
    QString m_message;
    QList<AlertAction> m_actions;
    int m_cancelIndex = -1;
    QPointer<AlertView> m_view;
};

} // namespace platform::ui

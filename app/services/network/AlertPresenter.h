#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <memory>

// Where the non-screen code of the app hands an alert to be shown. The
// default presenter shows it as the app's own alert (GlobalAlertPresenter,
// of the screen kit above this layer, installed by the program at launch);
// tests install one that records.
class AlertPresenter
{
public:
    struct Action
    {
        enum class Style { Default, Cancel };
        QString title;
        Style style = Style::Default;
        std::function<void()> handler; // may be empty: the button only closes
    };

    virtual ~AlertPresenter() = default;
    // Buttons in the given order. Called on the main thread.
    virtual void presentAlert(const QString &title, const QString &message, const QList<Action> &actions) = 0;

    // The process-wide presenter (never null); use on the main thread.
    static std::shared_ptr<AlertPresenter> current();
    // nullptr restores the default.
    static void setCurrent(std::shared_ptr<AlertPresenter> presenter);
    // The default presenter; until one is installed, alerts are dropped.
    static void setDefault(std::shared_ptr<AlertPresenter> presenter);
};

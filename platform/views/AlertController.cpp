#include "platform/views/AlertController.h"

#include <QPushButton>

namespace platform::ui {

namespace {

// Main thread only, like the alerts themselves.
QList<AlertController *> &shownControllers()
{
    static QList<AlertController *> controllers;
    return controllers;
}

// Deeper than the phone's red, so that the title reads on white.
const QColor kDestructiveRed(215, 0, 21);

} // namespace

AlertController::AlertController(QString title, QString message)
    : m_title(std::move(title))
    , m_message(std::move(message))
{
}

AlertController::~AlertController()
{
    shownControllers().removeAll(this);
}

void AlertController::addAction(AlertAction action)
{
    if (m_view)
        return;
    if (action.style == AlertActionStyle::Cancel) {
        if (m_cancelIndex >= 0)
            action.style = AlertActionStyle::Default;
        else
            m_cancelIndex = int(m_actions.size());
    }
    m_actions << std::move(action);
}

void AlertController::show()
{
    if (m_view)
        return;
    // The cancel action is made the alert's cancel button (Escape presses
    // it) without changing the order of the actions: it is added first only
    // when it comes first.
    auto *alert = new AlertView(m_title, m_message, this, QString(), {});
    for (int i = 0; i < m_actions.size(); ++i) {
        const int index = alert->addButtonWithTitle(m_actions[i].title);
        QPushButton *button = alert->buttonAtIndex(index);
        button->setProperty("kovaAlertActionStyle", int(m_actions[i].style));
        if (m_actions[i].style == AlertActionStyle::Destructive) {
            QPalette palette = button->palette();
            palette.setColor(QPalette::ButtonText, kDestructiveRed);
            button->setPalette(palette);
        } else if (m_actions[i].style == AlertActionStyle::Cancel) {
            QFont font = button->font();
            font.setBold(true);
            button->setFont(font);
            alert->setCancelButtonIndex(index);
        }
    }
    m_view = alert;
    shownControllers() << this;
    alert->show();
}

QList<AlertController *> AlertController::visibleControllers()
{
    return shownControllers();
}

bool AlertController::pressActionWithTitle(const QString &title)
{
    if (!m_view)
        return false;
    for (int i = 0; i < m_actions.size(); ++i) {
        if (m_actions[i].title == title) {
            m_view->buttonAtIndex(i)->click();
            return true;
        }
    }
    return false;
}

void AlertController::alertViewDidDismissWithButtonIndex(AlertView &, int buttonIndex)
{
    // The handler may show another alert or close the screen that asked:
    // take it before this description goes.
    std::function<void()> handler;
    if (buttonIndex >= 0 && buttonIndex < m_actions.size())
        handler = m_actions[buttonIndex].handler;
    m_view = nullptr;
    delete this;
    if (handler)
        handler();
}

} // namespace platform::ui

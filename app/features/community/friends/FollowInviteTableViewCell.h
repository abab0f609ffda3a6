#pragma once

#include "platform/tables/TableViewCell.h"

#include <QColor>
#include <QPointer>

#include <optional>

class QLabel;

namespace platform::ui {
class Button;
}

// A row layout for interface files with a contact, a message and follow,
// approve and decline buttons. No screen makes one; its class operations
// style buttons by their titles.
class FollowInviteTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    // What a title changes on a button; an unset member is left as it is.
    struct ButtonStyle
    {
        bool titleForGivenState = true; // else the title goes to the normal state
        std::optional<QColor> titleColor;
        std::optional<QColor> backgroundColor;
        std::optional<double> borderWidth;
        std::optional<QColor> borderColor;
        double cornerRadius = 5;
    };
    enum class Highlight { Button, Approve, Decline };

    explicit FollowInviteTableViewCell(const QString &reuseIdentifier = QStringLiteral("FollowInviteTableViewCell"));

    // The look a title stands for; nullopt for a title that changes nothing.
    static std::optional<ButtonStyle> styleForTitle(const QString &title);
    // The pressed background of a button showing `title` under one of the
    // three highlight actions; nullopt leaves the button as it is.
    static std::optional<QColor> highlightColorForTitle(Highlight highlight, const QString &title);

    // Sets `title` and the look it stands for; a title with no look changes
    // nothing at all.
    static void changeButtonTitleTo(const QString &title, platform::ui::Button *button, unsigned state);
    static void buttonHighlight(platform::ui::Button *button);
    static void approveButtonHighlight(platform::ui::Button *button);
    static void declineButtonHighlight(platform::ui::Button *button);

    QPointer<QLabel> cellContactLbl;
    QPointer<QLabel> cellMessageLbl;
    QPointer<platform::ui::Button> cellButton;
    QPointer<platform::ui::Button> approveButton;
    QPointer<platform::ui::Button> declineButton;

private:
    static void highlight(Highlight kind, platform::ui::Button *button);
};

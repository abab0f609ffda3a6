/*
 * Styles buttons by the exact text of their title, which acts as the button's state. styleForTitle
 * and highlightColorForTitle are plain lookups; changeButtonTitleTo and the highlight functions
 * apply their answers to a button. The highlight functions look up the title the button has at
 * that moment, so they work only on buttons that carry one of the known titles. An unknown title
 * gives nullopt and leaves the button untouched on both paths.
 */
#include "app/features/community/friends/FollowInviteTableViewCell.h"

#include "platform/views/Button.h"

namespace {

// Components are fractions from 0 to 1, so 0.6 stands for 153 of 255.
QColor rgb(double red, double green, double blue, double alpha = 1)
{
    return QColor::fromRgbF(float(red), float(green), float(blue), float(alpha));
}

const QColor kFollowBlue = rgb(0, 0.6, 0.8);

} // namespace

FollowInviteTableViewCell::FollowInviteTableViewCell(const QString &reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier)
{
}

// The match is case-sensitive and includes the leading sign: "+ Follow" has a look, "Follow" gives
// nullopt. A title changed elsewhere has to be changed here and in highlightColorForTitle too.
std::optional<FollowInviteTableViewCell::ButtonStyle> FollowInviteTableViewCell::styleForTitle(const QString &title)
{
    ButtonStyle style;
    if (title == QStringLiteral("Requested")) {
        style.titleColor = Qt::white;
        style.backgroundColor = rgb(0.6, 0.6, 0.6);
        style.borderWidth = 0;
    } else if (title == QStringLiteral("+ Follow") || title == QStringLiteral("> Invite")) {
        style.titleColor = kFollowBlue;
        style.backgroundColor = Qt::white;
        style.borderWidth = 1;
        style.borderColor = kFollowBlue;
    } else if (title == QStringLiteral("Edit Profile")) {
        // Border width and colour stay unset, so the button keeps the border it had.
        style.titleColor = Qt::white;
        style.backgroundColor = rgb(0.9882, 0.5765, 0.149);
    } else if (title == QStringLiteral("✓ Following")) {
        style.titleColor = Qt::white;
        style.backgroundColor = rgb(0, 0.6, 0);
        style.borderWidth = 0;
        // Not visible at width 0, but stored in the style, so it would show if only the width were
        // raised later.
        style.borderColor = kFollowBlue;
    } else if (title == QStringLiteral("✓")) {
        // The bare check mark and the cross go to the normal state whatever state the caller
        // names, and they set neither text colour nor background.
        style.titleForGivenState = false;
        style.borderWidth = 1;
        style.borderColor = rgb(0, 0.6, 0);
    } else if (title == QStringLiteral("✕")) {
        style.titleForGivenState = false;
        style.borderWidth = 1;
        style.borderColor = rgb(1, 0, 0);
    } else {
        return std::nullopt;
    }
    return style;
}

// Action and title have to fit together: Approve knows only "✓" and Decline only "✕", so Approve
// on a button titled "✓ Following" gives nullopt.
std::optional<QColor> FollowInviteTableViewCell::highlightColorForTitle(Highlight highlight, const QString &title)
{
    switch (highlight) {
    case Highlight::Button:
        if (title == QStringLiteral("Requested"))
            return rgb(0.4, 0.4, 0.4);
        if (title == QStringLiteral("✓ Following"))
            return rgb(0, 0.4, 0);
        // These titles share a blue at alpha 0.1, a faint tint over what lies behind, while the
        // two solid ones above get a darker shade of their own colour, such as grey 0.6 going to
        // 0.4.
        if (title == QStringLiteral("+ Follow") || title == QStringLiteral("> Invite")
            || title == QStringLiteral("Edit Profile"))
            return rgb(0, 0.6, 0.8, 0.1);
        return std::nullopt;
    case Highlight::Approve:
        if (title == QStringLiteral("✓"))
            return rgb(0, 0.6, 0, 0.1);
        return std::nullopt;
    case Highlight::Decline:
        if (title == QStringLiteral("✕"))
            return rgb(1, 0, 0, 0.1);
        return std::nullopt;
    }
    // Each enumerator returns inside the switch, so only a value cast from outside the enum gets
    // here.
    return std::nullopt;
}

void FollowInviteTableViewCell::changeButtonTitleTo(const QString &title, platform::ui::Button *button, unsigned state)
{
    const std::optional<ButtonStyle> style = styleForTitle(title);
    // Both tests come before the first setter, so a refused call leaves no half-changed button.
    if (!button || !style)
        return;
    button->setTitle(title, style->titleForGivenState ? state : platform::ui::ControlStateNormal);
    if (style->titleColor)
        button->setTitleColor(*style->titleColor, style->titleForGivenState ? state : platform::ui::ControlStateNormal);
    // The style is set without a state, so background, border and corners change at once even when
    // the title is meant for another state. Reading it first keeps the members this title does not
    // name.
    platform::ui::ViewStyle look = button->viewStyle();
    if (style->backgroundColor)
        look.backgroundColor = *style->backgroundColor;
    if (style->borderWidth)
        look.borderWidth = *style->borderWidth;
    if (style->borderColor)
        look.borderColor = *style->borderColor;
    // Not optional, unlike the members above: each known title rounds the corners to 5.
    look.cornerRadius = style->cornerRadius;
    button->setViewStyle(look);
}

void FollowInviteTableViewCell::highlight(Highlight kind, platform::ui::Button *button)
{
    if (!button)
        return;
    // Only the background changes. Calling changeButtonTitleTo with the same title sets the
    // resting background again for titles that name one, which "✓" and "✕" do not.
    if (const auto color = highlightColorForTitle(kind, button->currentTitle()))
        button->setBackgroundColor(*color);
}

void FollowInviteTableViewCell::buttonHighlight(platform::ui::Button *button)
{
    highlight(Highlight::Button, button);
}

void FollowInviteTableViewCell::approveButtonHighlight(platform::ui::Button *button)
{
    highlight(Highlight::Approve, button);
}

void FollowInviteTableViewCell::declineButtonHighlight(platform::ui::Button *button)
{
    highlight(Highlight::Decline, button);
}

/*
 * Dresses a follow button in two independent steps, its outline and its sharing state.
 * titleForSharing decides which states are known, and applySharingState stops at an empty title
 * before it touches the button. Both steps take the colour from the caller, so they match only
 * when given the same one.
 */
#include "app/features/community/friends/FollowButtonLook.h"

#include "app/screenkit/shell/ImageGlobal.h"
#include "platform/views/Button.h"

namespace FollowButtonLook {

void styleOutlined(platform::ui::Button *button, const QColor &color)
{
    // Starts from the button's present style so that fields not set here, such as the background,
    // are kept.
    platform::ui::ViewStyle look = button->viewStyle();
    // Half the height gives round ends, 15 for a button 30 high. The radius is computed once, so
    // the button needs its final height before this call.
    look.cornerRadius = button->height() / 2.0;
    look.borderWidth = 1;
    look.borderColor = color;
    look.clipsToBounds = true;
    button->setViewStyle(look);
    button->setTitleColor(color);
    button->setTintColor(color);
}

QString titleForSharing(int friendSharing)
{
    switch (friendSharing) {
    case 0:
        return QStringLiteral("Follow");
    case 1:
        return QStringLiteral("Following");
    case 2:
        return QStringLiteral("Requested");
    default:
        return {};
    }
}

QString iconForSharing(int friendSharing)
{
    switch (friendSharing) {
    case 1:
        return QStringLiteral("iconAdded");
    case 2:
        return QStringLiteral("iconRequested");
    default:
        return {};
    }
}

bool applySharingState(platform::ui::Button *button, int friendSharing, const QColor &color)
{
    const QString title = titleForSharing(friendSharing);
    if (title.isEmpty())
        return false;
    button->setTitle(title);
    const QString icon = iconForSharing(friendSharing);
    // State 0 has a title but no icon; the empty image takes away one left from an earlier state,
    // as when "Following" goes back to "Follow".
    button->setImage(icon.isEmpty() ? platform::ui::Image() : ImageGlobal::imageWithImageName(icon, color));
    button->setImageTitleSpacing(kIconTitleSpacing);
    return true;
}

} // namespace FollowButtonLook

#pragma once

#include <QColor>
#include <QString>

namespace platform::ui {
class Button;
}

// The follow button of the community's people rows: its outline in the
// current trainer's navigation header colour, and its title and icon for
// how the signed-in user stands towards the person.
namespace FollowButtonLook {

// The room between a people button's icon and its title, as a desktop
// button leaves it.
constexpr double kIconTitleSpacing = 6;

// Round ends, a one-point border, title colour and tint in `color`.
void styleOutlined(platform::ui::Button *button, const QColor &color);

// 0 "Follow" without an icon, 1 "Following" with "iconAdded", 2
// "Requested" with "iconRequested", the icon kIconTitleSpacing from the
// title; any other state leaves the button as
// it is (false).
bool applySharingState(platform::ui::Button *button, int friendSharing, const QColor &color);

// Title and icon name of a sharing state; an empty title for a state
// outside 0 to 2.
QString titleForSharing(int friendSharing);
QString iconForSharing(int friendSharing);

} // namespace FollowButtonLook

/*
 * Posts the keyboard's end frame in a user info map on the default notification center, and reads
 * it back out of such a map.
 */
#include "platform/ui/KeyboardNotifications.h"

#include "platform/foundation/NotificationCenter.h"

#include <QVariantMap>

namespace platform::ui::Keyboard {

void postWillShow(const QRect &endFrame)
{
    NotificationCenter::defaultCenter().postNotification(kWillShowNotification, nullptr,
                                                         {{kFrameEndUserInfoKey, endFrame}});
}

void postWillHide(const QRect &endFrame)
{
    NotificationCenter::defaultCenter().postNotification(kWillHideNotification, nullptr,
                                                         {{kFrameEndUserInfoKey, endFrame}});
}

QRect endFrame(const QVariantMap &userInfo)
{
    // A missing key gives an invalid QVariant, which toRect() turns into a null QRect.
    return userInfo.value(kFrameEndUserInfoKey).toRect();
}

} // namespace platform::ui::Keyboard

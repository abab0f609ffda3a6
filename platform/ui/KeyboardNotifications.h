#pragma once

#include <QRect>
#include <QString>

// The on-screen keyboard's notifications. A desktop keyboard takes no room
// on screen, so nothing posts them on its own; tests post them to drive the
// screens that make room for a phone keyboard. Posted on the default
// NotificationCenter with the keyboard's end frame (screen coordinates) in
// the user info.
namespace platform::ui::Keyboard {

inline const QString kWillShowNotification = QStringLiteral("UIKeyboardWillShowNotification");
inline const QString kWillHideNotification = QStringLiteral("UIKeyboardWillHideNotification");
inline const QString kFrameEndUserInfoKey = QStringLiteral("UIKeyboardFrameEndUserInfoKey");

void postWillShow(const QRect &endFrame);
void postWillHide(const QRect &endFrame);
// The end frame a notification carries; empty when it has none.
QRect endFrame(const QVariantMap &userInfo);

} // namespace platform::ui::Keyboard

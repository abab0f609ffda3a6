#pragma once

#include <QString>

// Stand-in of the platform's push registration: holds the device's push
// token as lower-case hexadecimal once the push service has handed it over
// (empty until then). Use on the main thread.
namespace PushToken {

QString deviceToken();
// What the push service hands over; also passed to the sign-in manager
// (AuthorizationProvider::setPushToken), which unregisters it at sign-out.
void setDeviceToken(const QString &token);

} // namespace PushToken

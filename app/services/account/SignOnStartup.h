#pragma once

#include "MovaraTolvernCore/MovaraTolvernConfigure.h"

#include <QString>

// The program's sign-on set-up.
namespace SignOnStartup {

// The scheme of the app's sign-on redirect URI, as the package's
// AppSettings.plist gave it at build time: the scheme must be known before
// the application object (and with it the package) exists.
QString callbackScheme();

// Registers the callback scheme with the web view. Call it before the
// application object exists.
void registerCallbackScheme();

// Keys of the Library override file that replace environment 10's
// origins (local runs against another sign-on service).
inline const QString kTolvernBaseUrlKey = QStringLiteral("SignOnTolvernBaseUrl");
inline const QString kMobileBaseUrlKey = QStringLiteral("SignOnMobileBaseUrl");

// The configuration the app signs on with: environment 10 for the
// settings' client identifier and redirect URI, its origins replaced by
// the override keys that are set.
movaratolvern::MovaraTolvernConfigurePtr configuration();

// Sets the sign-on core up with configuration() and the web-view sign-in
// client, so LoginManager can sign in.
void setUp();

} // namespace SignOnStartup

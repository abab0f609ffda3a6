#pragma once

#include <QString>
#include <QVariant>

// App-wide helpers of the shell. This holds the parts the web-API clients
// need; the alert and screen helpers join it with the screen layer.
class Global
{
public:
    // The app text "app_name"; the "appName" of every web request.
    static QString appName();
    // appName with every "-" turned into a space ("Kova 5K").
    static QString appDisplayName();
    // appDisplayName followed by the registered sign.
    static QString appNameWithTrademark();
    // The answer's "success" value as a flag; a missing or null value, or an
    // answer that is not a dictionary, counts as false.
    static bool isServiceSuccess(const QVariant &answer);
    // Whether the network can be reached at the moment of the call.
    static bool isOnline();
    // The device's identifier for the vendor, or "NONE" when there is none.
    static QString identifierForVendorString();
};

#pragma once

#include "app/services/network/NetworkHelperBase.h"

// Asks the mobile API for the upgrade messages of this app version.
class AppUpgradeNetworkHelper : public NetworkHelperBase
{
public:
    static inline const QString kPath = QStringLiteral("rest/common/findVersionUpgrade");

    void getAppUpgradeInformationSuccess(SuccessBlock success, FailureBlock failure);

    // The app version number of the main bundle's short version.
    static qint32 appCurrentVersionNumber();
    // "major.minor.patch" -> major * 1000000 + minor * 1000 + patch, each
    // part read as a leading integer, wrapping in signed 32-bit arithmetic as
    // the service's numbering does; any other number of parts gives 0.
    static qint32 versionNumberForVersionString(const QString &version);
    // The leading decimal integer of a text ("12abc" -> 12, "x" -> 0),
    // clamped to the 32-bit range.
    static qint32 leadingInteger(const QString &text);
};

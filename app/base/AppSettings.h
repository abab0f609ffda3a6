#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// Per-build settings of the app (web-API host, push service paths, store
// pages, ...). They come from the app package's AppSettings.plist, with an
// optional file of the same name in the app's Library folder laid over it
// (local runs and tests point the app at another service that way); values
// set with setValue() win over both. Reads are safe from any thread.
class AppSettings
{
public:
    // Keys of AppSettings.plist.
    static inline const QString kMobileApiHost = QStringLiteral("MobileApiHost");
    static inline const QString kReachabilityHost = QStringLiteral("ReachabilityHost");
    static inline const QString kLastWorkoutUpdatePath = QStringLiteral("LastWorkoutUpdatePath");
    static inline const QString kPushRegisterPath = QStringLiteral("PushRegisterPath");
    static inline const QString kPushUnregisterPath = QStringLiteral("PushUnregisterPath");
    static inline const QString kAppStoreURL = QStringLiteral("AppStoreURL");
    static inline const QString kSiblingEditionTitle = QStringLiteral("SiblingEditionTitle");
    static inline const QString kSiblingAppStoreURL = QStringLiteral("SiblingAppStoreURL");
    // The app's sign-on client identifier and its custom-scheme redirect URI.
    static inline const QString kSignOnClientId = QStringLiteral("SignOnClientId");
    static inline const QString kSignOnRedirectURI = QStringLiteral("SignOnRedirectURI");
    // The maker's main web site (host) and the mobile-support e-mail address.
    static inline const QString kMakerWebSite = QStringLiteral("MakerWebSite");
    static inline const QString kSupportEmail = QStringLiteral("SupportEmail");
    // The maker's corporate, consumer and mobile web sites (hosts), its
    // social-network profiles and its consumer app's store page (full
    // addresses): the link targets of the About and Terms texts.
    static inline const QString kMakerCorporateSite = QStringLiteral("MakerCorporateSite");
    static inline const QString kMakerConsumerSite = QStringLiteral("MakerConsumerSite");
    static inline const QString kMakerMobileSite = QStringLiteral("MakerMobileSite");
    static inline const QString kMakerSocialProfileURL = QStringLiteral("MakerSocialProfileURL");
    static inline const QString kMakerFitnessSocialProfileURL = QStringLiteral("MakerFitnessSocialProfileURL");
    static inline const QString kMakerFacebookURL = QStringLiteral("MakerFacebookURL");
    static inline const QString kMakerConsumerAppStoreURL = QStringLiteral("MakerConsumerAppStoreURL");
    // The host (with ":port" when it is not 443) of the app store's public
    // lookup service, asked over https for the maker's other apps.
    static inline const QString kAppStoreLookupHost = QStringLiteral("AppStoreLookupHost");
    // Local runs only: YES in the Library override file makes workouts take
    // their GPS fixes from the recorded replay route instead of the
    // machine's positioning. The package's file never sets it.
    static inline const QString kUseGpsRouteReplay = QStringLiteral("UseGpsRouteReplay");
    // Local runs: NO in the Library override file hands a workout the
    // positioning source's fixes as they come, unsmoothed (for a source that
    // filters them already). Absent or YES: smoothed.
    static inline const QString kSmoothGpsFixes = QStringLiteral("SmoothGpsFixes");

    // The value for `key`; invalid when no layer has it.
    static QVariant value(const QString &key);
    static QString stringValue(const QString &key);
    // Sets a value over the files for the rest of the process (or until
    // reload()); an invalid value removes the override.
    static void setValue(const QVariant &value, const QString &key);
    // Forgets the overrides and reads the files again.
    static void reload();

    // The host (with ":port" when it is not 443) of the mobile API.
    static QString mobileApiHost();
    // "https://" + mobileApiHost(); the API is reached over https only.
    static QString mobileApiBaseUrl();

    // Where the local override file is looked for.
    static QString overrideFilePath();
};

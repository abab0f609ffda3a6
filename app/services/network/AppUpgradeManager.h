#pragma once

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

// Asks the mobile API for upgrade messages at most once an hour, picks the
// messages that apply to this version (some only once per installation) and
// shows them together in one alert whose Update button opens the app's
// store page. It exists only as a shared object (make it with create()):
// a running request keeps it alive through a shared reference to itself.
// Use on the main thread.
class AppUpgradeManager : public std::enable_shared_from_this<AppUpgradeManager>
{
public:
    static std::shared_ptr<AppUpgradeManager> create();
    AppUpgradeManager(const AppUpgradeManager &) = delete;
    AppUpgradeManager &operator=(const AppUpgradeManager &) = delete;

    // Preference keys (standard user defaults).
    static inline const QString kLastTimestampKey = QStringLiteral("LastTimestampCheckUpgrade");
    static inline const QString kProcessedMessagesKey = QStringLiteral("ProcessedUpgradeMessages");

    // Nothing when the last check is less than an hour old; otherwise asks
    // the service and shows what applies. Failures are silent.
    void checkAppUpgradeVersion();
    void showAppUpgradeInformation(const QVariant &answer);
    bool needShowMessage(const QVariantMap &message);
    // True when the id was met before; records it otherwise. A missing id
    // answers false and records nothing.
    bool isUpgradeMessageAlreadyShow(const QVariant &messageId);
    QString upgradeMessage(const QString &text, const QVariant &newMessage) const;
    void showAlertWithTitle(const QString &title, const QString &message);
    // The store page of the edition named `appName`; invalid for an unknown
    // name.
    static QUrl iTunesURLForCurrentApp(const QString &appName);
    // Whether the previous check is at most an hour old; stores now as the
    // time of the last check on every call.
    bool isCheckWithinOneHour();

    // The messages in display order: ascending "appVersion", the service's
    // order among equal versions. A message without a version keeps its
    // position in the list (it cannot be ranked against the others); the
    // versioned ones are ordered around it.
    static QVariantList sortedMessages(const QVariantList &messages);
    // The message's "appVersion" as a number; none when absent or not a
    // number or numeric text.
    static std::optional<qint64> versionOfMessage(const QVariantMap &message);

private:
    AppUpgradeManager() = default;
};

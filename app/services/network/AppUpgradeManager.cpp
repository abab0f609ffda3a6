/*
 * Runs the upgrade check from throttle to alert: a check that passes the one-hour test asks the
 * service, and the answer's messages are sorted by version, filtered, joined into one text and
 * queued for display. Two preferences carry state between launches, the time of the last check and
 * the ids of messages already met. Both are written while they are tested, so these tests are not
 * pure queries: asking twice can give two different answers.
 */
#include "app/services/network/AppUpgradeManager.h"

#include "app/base/AppSettings.h"
#include "app/services/Global.h"
#include "app/base/foundation/DictionarySafeRead.h"
#include "app/services/network/AlertPresenter.h"
#include "app/services/network/AppUpgradeNetworkHelper.h"
#include "app/services/network/UrlOpener.h"

#include "platform/codec/Json.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <optional>

namespace {

// 2001-01-01 00:00 UTC in seconds since 1970: the stamp is kept relative to
// it, as the preference has always been.
constexpr double kReferenceDateOffset = 978307200.0;
constexpr double kOneHour = 3600.0;

bool isMissing(const QVariant &value)
{
    return !value.isValid() || platform::Json::isNull(value);
}

// Only spaces and tabs count as blank, and so does empty text; a text holding a line break is not
// blank.
bool isBlank(const QString &text)
{
    for (const QChar c : text)
        if (c != u' ' && c != u'\t')
            return false;
    return true;
}

} // namespace

std::shared_ptr<AppUpgradeManager> AppUpgradeManager::create()
{
    return std::shared_ptr<AppUpgradeManager>(new AppUpgradeManager);
}

void AppUpgradeManager::checkAppUpgradeVersion()
{
    // This test also stores the time, before any request is made, so a request that fails uses up
    // the hour as well.
    if (isCheckWithinOneHour())
        return;
    auto self = shared_from_this();
    // Both callbacks hold the helper and the manager, so the two stay alive for as long as the
    // request keeps its callbacks, even if the caller lets go of them.
    auto helper = std::make_shared<AppUpgradeNetworkHelper>();
    helper->getAppUpgradeInformationSuccess(
        [self, helper](const QVariant &answer) { self->showAppUpgradeInformation(answer); },
        [self, helper](const platform::Error &) {});
}

std::optional<qint64> AppUpgradeManager::versionOfMessage(const QVariantMap &message)
{
    const QVariant value = message.value(QStringLiteral("appVersion"));
    if (isMissing(value))
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::QString:
        // Text always yields a version, because text without leading digits reads as 0: "x" ranks
        // as version 0, not as a message without a version.
        return AppUpgradeNetworkHelper::leadingInteger(value.toString());
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

QVariantList AppUpgradeManager::sortedMessages(const QVariantList &messages)
{
    // The versioned messages are taken out, sorted apart and put back into the positions they came
    // from. For versions 3, none, 1, 2 the positions are 0, 2 and 3, and the result is 1, none, 2,
    // 3.
    QList<qsizetype> positions;
    QVariantList versioned;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        if (versionOfMessage(messages[i].toMap())) {
            positions << i;
            versioned << messages[i];
        }
    }
    std::stable_sort(versioned.begin(), versioned.end(), [](const QVariant &a, const QVariant &b) {
        // Both optionals hold a value, since only messages with a version enter this list.
        return *versionOfMessage(a.toMap()) < *versionOfMessage(b.toMap());
    });
    QVariantList result = messages;
    for (qsizetype i = 0; i < positions.size(); ++i)
        result[positions[i]] = versioned[i];
    return result;
}

void AppUpgradeManager::showAppUpgradeInformation(const QVariant &answer)
{
    const QVariant results = DictionarySafeRead::safeObjectForKey(answer.toMap(), QStringLiteral("results"));
    const QVariant messages = DictionarySafeRead::safeObjectForKey(results.toMap(), QStringLiteral("messages"));
    // An answer of any other shape ends here without an alert.
    if (messages.typeId() != QMetaType::QVariantList)
        return;

    const QVariantList sorted = sortedMessages(messages.toList());
    QString text;
    for (const QVariant &item : sorted) {
        const QVariantMap message = item.toMap();
        // Ask once per message only: for a message with "displayOnce" the question itself records
        // the id, and a second call would answer no.
        if (needShowMessage(message))
            text = upgradeMessage(text, message.value(QStringLiteral("message")));
    }
    if (text.isEmpty())
        return;

    // The title comes from the last entry of the sorted list, whether or not that entry's own text
    // is part of the alert.
    const QVariant title = sorted.isEmpty() ? QVariant()
                                            : sorted.last().toMap().value(QStringLiteral("title"));
    const QString titleText = isMissing(title) ? QString() : title.toString();
    // Shown from the main queue, after the caller's callback has returned.
    platform::Dispatch::runOnMainThread(
        [self = shared_from_this(), titleText, text] { self->showAlertWithTitle(titleText, text); });
}

bool AppUpgradeManager::needShowMessage(const QVariantMap &message)
{
    // The presence of the key decides, not its value. Messages without the key never reach the id
    // list.
    if (message.contains(QStringLiteral("displayOnce"))
        && isUpgradeMessageAlreadyShow(message.value(QStringLiteral("id"))))
        return false;
    const std::optional<qint64> version = versionOfMessage(message);
    // With 2.1.0 running, the app's number is 2001000: a message for 2001000 or above is shown,
    // one for 2000009 is dropped. A message without a version applies to every app version.
    return !version || *version >= AppUpgradeNetworkHelper::appCurrentVersionNumber();
}

bool AppUpgradeManager::isUpgradeMessageAlreadyShow(const QVariant &messageId)
{
    if (isMissing(messageId))
        return false;
    auto &defaults = platform::UserDefaults::standard();
    QVariantList processed = defaults.objectForKey(kProcessedMessagesKey).toList();
    if (processed.contains(messageId))
        return true;
    processed << messageId;
    defaults.setObject(processed, kProcessedMessagesKey);
    defaults.synchronize();
    return false;
}

QString AppUpgradeManager::upgradeMessage(const QString &text, const QVariant &newMessage) const
{
    if (isMissing(newMessage))
        return text;
    const QString addition = newMessage.toString();
    if (isBlank(addition))
        return text;
    // The blank line goes only between two texts, so the alert never opens with one.
    return text.isEmpty() ? addition : text + QStringLiteral("\n\n") + addition;
}

void AppUpgradeManager::showAlertWithTitle(const QString &title, const QString &message)
{
    AlertPresenter::Action dismiss{QStringLiteral("Dismiss"), AlertPresenter::Action::Style::Cancel, nullptr};
    AlertPresenter::Action update{QStringLiteral("Update"), AlertPresenter::Action::Style::Default, [] {
                                      // The address is looked up when the button is pressed, and
                                      // nothing opens if there is none.
                                      const QUrl url = iTunesURLForCurrentApp(Global::appName());
                                      if (url.isValid() && !url.isEmpty())
                                          UrlOpener::current()->openURL(url);
                                  }};
    AlertPresenter::current()->presentAlert(title, message, {dismiss, update});
}

QUrl AppUpgradeManager::iTunesURLForCurrentApp(const QString &appName)
{
    if (appName.isEmpty())
        return QUrl();
    if (appName == Global::appName())
        return QUrl(AppSettings::stringValue(AppSettings::kAppStoreURL));
    if (appName == AppSettings::stringValue(AppSettings::kSiblingEditionTitle))
        return QUrl(AppSettings::stringValue(AppSettings::kSiblingAppStoreURL));
    return QUrl();
}

bool AppUpgradeManager::isCheckWithinOneHour()
{
    const double now = platform::Clock::current().now() - kReferenceDateOffset;
    auto &defaults = platform::UserDefaults::standard();
    const QVariant stamp = defaults.objectForKey(kLastTimestampKey);
    // Compares with the stamp read before it is overwritten; no stamp means a check is due. As the
    // stamp moves on even when the answer is true, calls at minutes 0, 50 and 100 let only the
    // first through.
    const bool within = stamp.isValid() && now - stamp.toDouble() <= kOneHour;
    defaults.setDouble(now, kLastTimestampKey);
    defaults.synchronize();
    return within;
}

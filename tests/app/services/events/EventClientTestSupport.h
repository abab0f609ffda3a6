#pragma once

#include "app/services/events/KovaEventSearchNetwork.h"
#include "app/services/events/MovaraSearchSettings.h"
#include "tests/app/services/account/LoginManagerTestSupport.h"
#include "tests/app/services/events/EventsTestSupport.h"
#include "tests/service/EventEndpoints.h"

#include "platform/dispatch/ManualClock.h"
#include "platform/foundation/AppFolders.h"
#include "platform/network/NetworkAccess.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>

namespace kova::test {

// Every line written to the security log files, oldest file first.
inline QList<QVariantMap> securityLogRecords()
{
    QList<QVariantMap> records;
    const QDir folder(platform::AppFolders::documents() + QStringLiteral("/SecurityLogs"));
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.isEmpty())
                records.append(platform::Json::parse(line).value_or(QVariant()).toMap());
        }
    }
    return records;
}

// What one list completion received.
struct ListOutcome
{
    int calls = 0;
    Pagination::Rows rows;
    bool hasMore = false;
    KovaEventSearchNetwork::Error error;
    QString action;

    KovaEventSearchNetwork::ListCompletion completion()
    {
        return [this](Pagination::Rows r, bool more, KovaEventSearchNetwork::Error e, const QString &a) {
            ++calls;
            rows = r;
            hasMore = more;
            error = e;
            action = a;
        };
    }
};

// The app's LoginManager in front of the sign-on stand-in, with the event
// endpoints on the mobile API before the user endpoints, on a manual clock
// in a fixed zone. The catalogue starts on the clock's local today.
class EventClientTest : public LoginManagerTest
{
protected:
    platform::ScopedManualClock clock;
    EventsTimeZone zone{"America/Chicago"};
    std::unique_ptr<EventEndpoints> events;
    // Every reply the app's network access has finished, dropped ones too.
    std::unique_ptr<QSignalSpy> replies;

    static QDate today()
    {
        return QDateTime::fromMSecsSinceEpoch(qint64(platform::Clock::current().now() * 1000)).toLocalTime().date();
    }

    void SetUp() override
    {
        LoginManagerTest::SetUp();
        replies = std::make_unique<QSignalSpy>(platform::NetworkAccess::manager(), &QNetworkAccessManager::finished);
        events = std::make_unique<EventEndpoints>(today());
        events->setUserForAuthorization([this](const QString &authorization) -> std::optional<qint64> {
            if (expired->contains(authorization) || !signOn.userNameForAuthorization(authorization))
                return std::nullopt;
            return 12;
        });
        events->install(apiService, [users = &users](const RecordedRequest &request) {
            if (auto answer = users->answer(request))
                return *answer;
            return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 404);
        });
    }

    // Releases held answers until `count` more replies have finished, then
    // lets what they queued run. A request the service has recorded may not
    // be holding yet, so one release is not always enough.
    bool releaseUntilReplies(qsizetype before, qsizetype count)
    {
        const bool done = waitUntil([&] {
            apiService.releaseHeld();
            return replies->size() >= before + count;
        });
        drainEvents();
        return done;
    }

    void signIn()
    {
        restoreSignedIn();
        ASSERT_FALSE(loadUser());
        ASSERT_TRUE(manager.loggedInUser());
        apiService.clearRequests();
    }

    // A search near Austin, everywhere, any time, virtual races included.
    static MovaraSearchSettings austin()
    {
        MovaraSearchSettings settings;
        settings.locationName = QStringLiteral("Austin, TX");
        settings.searchScope = MovaraSearchSettings::kScopeEverywhere;
        settings.eventOn = true;
        return settings;
    }

    QList<RecordedRequest> eventRequests(const QString &path) const { return apiRequests(path); }

    static QVariantMap bodyOf(const RecordedRequest &request)
    {
        return platform::Json::parse(request.body).value_or(QVariant()).toMap();
    }

    static QStringList assetIds(const Pagination::Rows &rows)
    {
        QStringList ids;
        if (rows) {
            for (const MovaraEventPtr &event : *rows)
                ids << event->assetId;
        }
        return ids;
    }

    // Runs one search page and waits for its completion.
    void searchPage(KovaEventSearchNetwork &client, const MovaraSearchSettings &settings, const QString &text,
                    bool refresh, ListOutcome &outcome)
    {
        const int before = outcome.calls;
        client.fetchEventListWithSearchSetting(settings, text, refresh, outcome.completion());
        ASSERT_TRUE(waitUntil([&] { return outcome.calls > before; }));
    }
};

} // namespace kova::test

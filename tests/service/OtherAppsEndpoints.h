#pragma once

#include "tests/service/LocalService.h"

#include <QColor>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace kova::test {

// The maker's list of its other apps and the app store's public lookup,
// simulated on one local service:
// - GET "/misc" with action=getMovaraiTunesAppData (at any host) answers the
//   scripted app-list answer (by default two apps, "101" and "202");
// - GET "/lookup" with "id" and the artwork under "/artwork/" answer only at
//   the lookup host "localhost" (lookupHost()), the other host name of the
//   service; at 127.0.0.1 they are 404. A lookup answers the id's scripted
//   answer, by default {"resultCount": 0, "results": []}; ids marked held
//   wait for LocalService::releaseHeld(), ids marked failing get a 500.
// Every artwork is a 100 x 100 PNG app icon: a rounded square of
// artworkColor() with a white running track, its middle in that colour.
//
// Thread-safe: the server calls it on its own threads.
class OtherAppsEndpoints
{
public:
    explicit OtherAppsEndpoints(const LocalService &service);
    ~OtherAppsEndpoints();

    OtherAppsEndpoints(const OtherAppsEndpoints &) = delete;
    OtherAppsEndpoints &operator=(const OtherAppsEndpoints &) = delete;

    // "localhost:<port>", for AppSettings' lookup host.
    QString lookupHost() const;
    // "https://localhost:<port>/artwork/<name>.png".
    QString artworkUrl(const QString &name) const;
    static QColor artworkColor() { return QColor(200, 40, 160); }

    // The whole answer to the app-list request.
    void setAppListAnswer(const QVariant &answer);
    // {"success": true, "results": {"linkedAppInfo": [...]}}.
    static QVariantMap appListAnswer(const QVariantList &apps);
    static QVariantMap app(const QString &id, const QString &name, const QString &summary);

    void setLookupAnswer(const QString &id, const QVariant &answer);
    // {"resultCount": 1, "results": [{"trackViewUrl", "artworkUrl100"}]}.
    static QVariantMap lookupAnswer(const QString &trackViewUrl, const QString &artworkUrl);
    void holdLookup(const QString &id);
    void failLookup(const QString &id);

    std::optional<ScriptedAnswer> answer(const RecordedRequest &request);
    void install(LocalService &service, std::function<ScriptedAnswer(const RecordedRequest &)> next = {});

private:
    struct State;
    static std::optional<ScriptedAnswer> answerFor(State &state, const RecordedRequest &request);
    std::shared_ptr<State> d;
};

} // namespace kova::test

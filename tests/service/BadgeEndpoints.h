#pragma once

#include "tests/service/LocalService.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace kova::test {

// The badge requests of the mobile API, simulated and stateful:
// "/rest/fitness/getUserBadges" (the caller's badges, or another user's with
// "mobileUserId"), "/rest/fitness/saveUserBadges" and the community post
// "/rest/fitness/createPost" (multipart, picture in the part "file").
//
// Each request acts for the user its Authorization value belongs to
// (setUserForAuthorization); no user: 401, so a client refreshes its token.
// The service keeps each user's badges once per id, and weekly badges
// ("badge-weekly") once per id, week and year; a repeated upload keeps the
// first earned date. It reads "earnedDate" as
// "yyyy-MM-dd'T'HH:mm:ss.SSS" followed by "Z" or "+hhmm" and answers it in
// UTC with "+0000" (or "Z", setAnswersUtcDesignator). "annualCount" is the
// number of users holding the id. An upload with a badge it cannot read is
// refused whole ("success" false) and stores nothing. Another user's badges
// are answered for a known user (one that holds or held badges, or was
// added); an unknown one gets "success" false without "results".
//
// Requests it does not serve go to the next handler (install). Thread-safe.
class BadgeEndpoints
{
public:
    struct Post
    {
        QMap<QString, QString> fields;
        QString fileName;
        QString contentType;
        QByteArray data;
    };

    BadgeEndpoints();
    ~BadgeEndpoints();
    BadgeEndpoints(const BadgeEndpoints &) = delete;
    BadgeEndpoints &operator=(const BadgeEndpoints &) = delete;

    std::optional<ScriptedAnswer> answer(const RecordedRequest &request);
    // Makes answer() the service's fallback; the rest goes to `next` (when
    // none, a 404 {"success": false}).
    void install(LocalService &service, std::function<ScriptedAnswer(const RecordedRequest &)> next = {});

    // The user id (decimal text) an Authorization value acts for.
    void setUserForAuthorization(std::function<std::optional<QString>(const QString &authorization)> user);
    void setAnswersUtcDesignator(bool utc);

    // A user the service knows, with no badges yet.
    void addUser(const QString &userId);
    // Puts badges in the service's hands as if uploaded (same reading rules).
    bool seedBadges(const QString &userId, const QVariantList &badges);
    // A user's badges as getUserBadges answers them.
    QVariantList badgesOf(const QString &userId) const;
    // Every "badges" array of saveUserBadges, in arrival order, per user.
    QList<QVariantList> uploadsOf(const QString &userId) const;
    QList<Post> posts() const;
    // Told of every post the service accepts, with its author's user id
    // (called on the service's thread).
    void setPostObserver(std::function<void(const QString &userId, const Post &post)> observer);

private:
    struct State;
    static std::optional<ScriptedAnswer> answerFor(State &state, const RecordedRequest &request);
    std::shared_ptr<State> d;
};

} // namespace kova::test

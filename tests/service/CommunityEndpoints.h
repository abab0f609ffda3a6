#pragma once

#include "tests/service/LocalService.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace kova::test {

class BadgeEndpoints;

// The community calls of the mobile API, simulated and stateful: members
// with their public flag and follow states, posts of the five kinds (the
// house account's "Articles" among them), feeds and post lists paged by a
// boundary post, post details, high fives, comments, deletes, recent
// activity, user summaries, follow / unfollow / block / approve, the
// connection, contact, social-network and search lists, the dynamic
// messages, and comment and high-five totals of workouts (kept by workout
// guid). All 16 calls are POSTs with a JSON body.
//
// The signed-in paths ("/fitness/...", "/rest/fitness/deletePosts") act for
// the member the Authorization value belongs to (setUserForAuthorization);
// none: 401, so a client refreshes its token. The signed-out paths
// ("/rest/fitnessNA/...") serve the Articles and Public feeds, public
// members' posts and their details, and refuse the rest.
//
// Answers use the service envelope {"success", "results", "errorString"}.
// Scripted faults take the next matching requests: a refusal ("success"
// false with an "errorString"), a 500, or a dropped connection (the last
// through the service's fault chooser, which install() takes over).
// Scripted pictures are served by GET under "/pictures/".
//
// Requests it does not serve go to the next handler (install). Thread-safe.
class CommunityEndpoints
{
public:
    static constexpr qint64 kHouseAccountId = 1;
    // The member UserEndpoints signs in (annlee).
    static constexpr qint64 kDefaultUserId = 12;

    struct Member
    {
        qint64 id = 0;
        QString displayName;
        QString pictureUrl;
        QString userType = QStringLiteral("MEMBER");
        bool isPublic = true;
        QString email;
        QString facebookToken;   // the social-network token that finds this member
    };

    enum class Fault { Refuse, ServerError, DropConnection };
    enum class Picture { Png, Jpeg, Truncated, HugeDimensions, HugeBytes, Html };

    // Starts with the house account (id 1, "Kova Team", GLOBAL) and the
    // signed-in user of UserEndpoints (id 12, "annlee").
    CommunityEndpoints();
    ~CommunityEndpoints();
    CommunityEndpoints(const CommunityEndpoints &) = delete;
    CommunityEndpoints &operator=(const CommunityEndpoints &) = delete;

    std::optional<ScriptedAnswer> answer(const RecordedRequest &request);
    // Makes answer() the service's fallback (the rest goes to `next`, when
    // none a 404) and installs the fault chooser for dropped connections.
    void install(LocalService &service, std::function<ScriptedAnswer(const RecordedRequest &)> next = {});

    // The member an Authorization value acts for.
    void setUserForAuthorization(std::function<std::optional<qint64>(const QString &authorization)> user);

    void addMember(const Member &member);
    std::optional<Member> member(qint64 id) const;
    // Sets how `follower` stands towards `followee`: 0 none, 1 following,
    // 2 requested.
    void setFollow(qint64 follower, qint64 followee, int state);
    int followState(qint64 follower, qint64 followee) const;

    // A new post; answers its id (ids grow from 1001). `created` orders the
    // feeds, newest first; posts with the same time go by id, highest first.
    qint64 addPost(qint64 authorId, const QString &postType, const QString &message, const QDateTime &created,
                   const QVariantMap &extra = {});
    // Posts accepted by `badges` ("/rest/fitness/createPost") join the feeds
    // as posts of their author, made now: a "PUBLIC" one in the Public feed
    // (for a public author), a "FRIENDS" one in the Friends feed, a
    // "PRIVATE" one only in the author's own. `badges` must outlive this.
    void takePostsFrom(BadgeEndpoints &badges);
    bool hasPost(qint64 postId) const;
    int highFiveCount(qint64 postId) const;
    QStringList commentsOf(qint64 postId) const;
    // Gives a high five or comment as `userId` (as the service would store it).
    void addHighFive(qint64 postId, qint64 userId);
    void addComment(qint64 postId, qint64 userId, const QString &message);

    // The totals answered for a workout guid.
    void setWorkoutTotals(const QString &workoutGuid, int highFiveTotal, int commentTotal);
    void setDynamicMessages(const QString &placeholder, const QString &guidance);

    // The next `count` requests to `path` meet the fault.
    void scriptFault(const QString &path, Fault fault, int count = 1, const QString &errorString = QString());

    // A picture served at this path on the service ("/pictures/<kind>").
    static QString picturePath(Picture picture);
    // The bytes of the scripted picture.
    static QByteArray pictureBytes(Picture picture);

private:
    struct State;
    static std::optional<ScriptedAnswer> answerFor(State &state, const RecordedRequest &request);
    std::shared_ptr<State> d;
};

} // namespace kova::test

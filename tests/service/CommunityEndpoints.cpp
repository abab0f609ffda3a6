/*
 * Plays the server side of a community API (feeds, posts, comments, high fives, follows, people
 * search) for tests, answering from state held in memory. Tests fill that state through the
 * setters, and requests read and change the same state through answerFor, which returns nullopt
 * for a request that belongs to another handler. One mutex guards the state: the setters, getters
 * and answerFor take it, while the methods of State expect it to be held already. The handlers
 * given to the service share ownership of the state, so they stay valid after the
 * CommunityEndpoints object is gone.
 */
#include "tests/service/CommunityEndpoints.h"

#include "tests/service/BadgeEndpoints.h"

#include "platform/codec/Json.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>

#include <algorithm>

namespace kova::test {

namespace {

struct Comment
{
    qint64 userId = 0;
    QString message;
    QDateTime created;
};

// highFives holds user ids in the order given, each at most once, since both places that append
// check first. The entries of extra are copied into the post's JSON as they are.
struct Post
{
    qint64 id = 0;
    qint64 authorId = 0;
    QString postType;
    QString message;
    QDateTime created;
    QList<qint64> highFives;
    QList<Comment> comments;
    QVariantMap extra;   // "workoutSummary", "imageAndLink"
    QString audience;    // "shareWith" of a post made with createPost; empty: as its author
};

// One event on a post, kept in a single list for all users. Events stay when their post is
// deleted; getRecentActivity skips those whose post it no longer finds.
struct Activity
{
    QString type;   // "highFive", "comment"
    qint64 userId = 0;
    qint64 postId = 0;
    QString message;
};

// One entry in a path's queue of faults; remaining is the number of requests it still applies to.
struct ScriptedFault
{
    CommunityEndpoints::Fault fault;
    int remaining;
    QString errorString;
};

// Signed-in calls live under "/fitness/", except deletePosts, which has the "/rest/fitness/"
// prefix. Other "/rest/fitness/" paths match none of these and so are left to the next handler.
const QString kFitness = QStringLiteral("/fitness/");
const QString kSignedOut = QStringLiteral("/rest/fitnessNA/");
const QString kDeletePosts = QStringLiteral("/rest/fitness/deletePosts");
const QString kDynamicMessages = QStringLiteral("/static/apps/KOVA/dynamicMessages.json");
const QString kPictures = QStringLiteral("/pictures/");

// Milliseconds are kept so that a client can send a post's date back as boundaryDateTime and hit
// exactly the same moment.
QString isoText(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODateWithMs);
}

ScriptedAnswer succeeded(const QVariantMap &results = {})
{
    return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), true}, {QStringLiteral("results"), results}});
}

ScriptedAnswer refused(const QString &message)
{
    return ScriptedAnswer::json(
        QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("errorString"), message}});
}

// A body that is not valid JSON, or not an object, becomes an empty map. Calls then refuse it for
// its missing appName.
QVariantMap jsonBody(const RecordedRequest &request)
{
    return platform::Json::parse(request.body).value_or(QVariant()).toMap();
}

// Post and user ids arrive as numbers or decimal texts.
std::optional<qint64> idValue(const QVariant &value)
{
    bool ok = false;
    // Going through text handles both forms alike: 1001 and "1001" give 1001, while "abc", an
    // empty text or a missing value gives nullopt.
    const qint64 id = value.toString().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

// The CRC-32 that PNG chunks use, computed bit by bit without a table.
quint32 crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        // The subtraction turns the low bit into a mask: 1 becomes 0xFFFFFFFF and applies the
        // polynomial, 0 stays 0 and leaves a plain shift.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 60 x 40 picture whose left half (x from 0 to 29) is blue and whose right half is red.
QImage samplePicture()
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    for (int x = 0; x < 30; ++x)
        for (int y = 0; y < 40; ++y)
            image.setPixelColor(x, y, QColor(40, 40, 200));
    return image;
}

} // namespace

// Everything the endpoints remember. The mutex is not recursive, so the methods below must not
// lock it: their callers already do.
struct CommunityEndpoints::State
{
    mutable QMutex mutex;
    std::function<std::optional<qint64>(const QString &)> userFor;
    // Ordered by id, so the people lists built by walking this map come out in ascending id order.
    QMap<qint64, Member> members;
    QMap<QPair<qint64, qint64>, int> follows;   // (follower, followee) -> 1 or 2
    QMap<qint64, Post> posts;
    // Shared by addPost and the posts taken from BadgeEndpoints, so ids are unique across both and
    // grow in order of arrival.
    qint64 nextPostId = 1001;
    QList<Activity> activity;                   // oldest first
    // Workout guid to (high fives, comments). Set by tests and independent of the posts.
    QMap<QString, QPair<int, int>> workoutTotals;
    // Counts high fives given through postHighFive requests; addHighFive does not raise it.
    QMap<qint64, int> cheersGiven;
    QString placeholder = QStringLiteral("Search by name");
    QString guidance = QStringLiteral("Find friends who run");
    // Full request path to its queue of faults, served front first.
    QHash<QString, QList<ScriptedFault>> faults;

    // Takes one use of the first fault queued for the path. With remaining at 2, the first call
    // leaves 1 and keeps the entry, and the second reaches 0 and removes it, so the next queued
    // fault comes up.
    std::optional<ScriptedFault> takeFault(const QString &path)
    {
        auto it = faults.find(path);
        if (it == faults.end() || it->isEmpty())
            return std::nullopt;
        // Copied before the entry may be removed, because the caller reads its kind and
        // errorString afterwards.
        ScriptedFault fault = it->first();
        if (--it->first().remaining <= 0)
            it->removeFirst();
        return fault;
    }

    // 0 is no follow, 1 an accepted follow and 2 a request that awaits approval.
    int followState(qint64 follower, qint64 followee) const { return follows.value({follower, followee}, 0); }

    // The two sharing values are the two directions of the same pair: friendSharing is how the
    // viewer follows m, userSharing how m follows the viewer.
    QVariantMap userJson(const Member &m, qint64 viewer) const
    {
        return {
            {QStringLiteral("userId"), m.id},
            {QStringLiteral("displayName"), m.displayName},
            {QStringLiteral("pictureUrl"), m.pictureUrl},
            {QStringLiteral("userType"), m.userType},
            {QStringLiteral("public"), m.isPublic},
            {QStringLiteral("friendSharing"), followState(viewer, m.id)},
            {QStringLiteral("userSharing"), followState(m.id, viewer)},
        };
    }

    // Renders a post for a viewer, where no viewer means signed out and makes canIHighFive false.
    // Comment texts are included only with detail; feeds carry just their total. Names and
    // pictures are looked up now, so a changed member shows in old posts too.
    QVariantMap postJson(const Post &post, std::optional<qint64> viewer, bool detail) const
    {
        const Member author = members.value(post.authorId);
        QVariantMap json{
            {QStringLiteral("postId"), post.id},
            {QStringLiteral("author"),
             QVariantMap{{QStringLiteral("mobilePersonId"), author.id},
                         {QStringLiteral("displayName"), author.displayName},
                         {QStringLiteral("pictureUrl"), author.pictureUrl},
                         {QStringLiteral("userType"), author.userType}}},
            {QStringLiteral("message"), post.message},
            {QStringLiteral("postType"), post.postType},
            {QStringLiteral("createdDate"), isoText(post.created)},
            {QStringLiteral("commentTotal"), post.comments.size()},
            {QStringLiteral("highFiveTotal"), post.highFives.size()},
            {QStringLiteral("canIHighFive"), viewer && !post.highFives.contains(*viewer)},
        };
        // Inserted after the fixed keys, so an extra entry with the same name replaces one of
        // them, but before highFives and comments, which win over it.
        for (auto it = post.extra.constBegin(); it != post.extra.constEnd(); ++it)
            json.insert(it.key(), it.value());
        QVariantList highFives;
        for (const qint64 id : post.highFives) {
            const Member m = members.value(id);
            highFives << QVariantMap{{QStringLiteral("userId"), id},
                                     {QStringLiteral("displayName"), m.displayName},
                                     {QStringLiteral("pictureUrl"), m.pictureUrl},
                                     {QStringLiteral("userType"), m.userType}};
        }
        json.insert(QStringLiteral("highFives"), highFives);
        if (detail) {
            QVariantList comments;
            for (const Comment &c : post.comments) {
                const Member m = members.value(c.userId);
                comments << QVariantMap{{QStringLiteral("userId"), c.userId},
                                        {QStringLiteral("displayName"), m.displayName},
                                        {QStringLiteral("pictureUrl"), m.pictureUrl},
                                        {QStringLiteral("userType"), m.userType},
                                        {QStringLiteral("message"), c.message},
                                        {QStringLiteral("createdDate"), isoText(c.created)}};
            }
            json.insert(QStringLiteral("comments"), comments);
        }
        return json;
    }

    // Whether `viewer` (none: signed out) may read the member's posts.
    bool canRead(const Post &post, std::optional<qint64> viewer) const
    {
        const Member author = members.value(post.authorId);
        // Public members and the GLOBAL account can be read by anyone, signed out included.
        // Otherwise the reader must be the author or an accepted follower; a pending request (2)
        // is not enough.
        if (author.isPublic || author.userType == QStringLiteral("GLOBAL"))
            return true;
        return viewer && (*viewer == author.id || followState(*viewer, author.id) == 1);
    }

    // Newest first, then the page after the boundary.
    QVariantMap page(QList<Post> chosen, const QVariantMap &body, std::optional<qint64> viewer) const
    {
        // Posts made at the same moment are ordered by descending id. The boundary test below
        // relies on the same order.
        std::sort(chosen.begin(), chosen.end(), [](const Post &a, const Post &b) {
            return a.created != b.created ? a.created > b.created : a.id > b.id;
        });
        // The boundary is the last post the client already has. It counts only when both id and
        // time can be read; otherwise the page starts at the newest post.
        const auto boundaryId = idValue(body.value(QStringLiteral("boundaryPostId")));
        const QDateTime boundaryTime =
            QDateTime::fromString(body.value(QStringLiteral("boundaryDateTime")).toString(), Qt::ISODateWithMs);
        // 20 when the client sends none, and at least 1, so 0, a negative number or unreadable
        // text still gives one post.
        const int maxResults = std::max(1, body.value(QStringLiteral("maxResults"), 20).toInt());
        QVariantList results;
        for (const Post &post : chosen) {
            if (boundaryId && boundaryTime.isValid()) {
                // The id breaks ties: with posts 1005, 1004 and 1003 all made at the boundary time
                // and a boundary id of 1004, only 1003 goes on the next page. Comparing times
                // alone would repeat or lose posts here.
                const bool older = post.created < boundaryTime || (post.created == boundaryTime && post.id < *boundaryId);
                if (!older)
                    continue;
            }
            if (results.size() >= maxResults)
                break;
            results << postJson(post, viewer, false);
        }
        // numResults is the size of this page, not the number of posts that matched.
        return {{QStringLiteral("feedResults"),
                 QVariantMap{{QStringLiteral("numResults"), results.size()}, {QStringLiteral("feedResults"), results}}}};
    }

    void addActivity(const QString &type, qint64 userId, qint64 postId, const QString &message)
    {
        activity << Activity{type, userId, postId, message};
    }
};

// Starts with two public members: the house account, whose GLOBAL type makes its posts the
// ARTICLES feed, and a default user.
CommunityEndpoints::CommunityEndpoints()
    : d(std::make_shared<State>())
{
    addMember({kHouseAccountId, QStringLiteral("Kova Team"), QString(), QStringLiteral("GLOBAL"), true, {}, {}});
    addMember({kDefaultUserId, QStringLiteral("annlee"), QString(), QStringLiteral("MEMBER"), true,
               QStringLiteral("ann@example.com"), {}});
}

CommunityEndpoints::~CommunityEndpoints() = default;

// Registers two hooks on the service: the handler that answers requests, and a fault hook that
// decides on dropped connections. Both hold the state by shared pointer.
void CommunityEndpoints::install(LocalService &service, std::function<ScriptedAnswer(const RecordedRequest &)> next)
{
    service.setHandler([state = d, next = std::move(next)](const RecordedRequest &request) {
        // answerFor has released the mutex by the time it returns, so next may call back into this
        // object without a deadlock.
        if (auto mine = answerFor(*state, request))
            return *mine;
        if (next)
            return next(request);
        return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 404);
    });
    service.setFaults([state = d](const RecordedRequest &request) {
        QMutexLocker lock(&state->mutex);
        auto it = state->faults.find(request.path);
        // Looks only at the front of the queue and leaves any other kind there for answerFor, so
        // faults scripted for one path keep their order.
        if (it == state->faults.end() || it->isEmpty() || it->first().fault != Fault::DropConnection)
            return LocalService::Fault::None;
        // Uses up one count of the fault; without this, every later request to the path would be
        // dropped.
        state->takeFault(request.path);
        return LocalService::Fault::DropBeforeHandling;
    });
}

std::optional<ScriptedAnswer> CommunityEndpoints::answer(const RecordedRequest &request)
{
    return answerFor(*d, request);
}

void CommunityEndpoints::setUserForAuthorization(std::function<std::optional<qint64>(const QString &)> user)
{
    QMutexLocker lock(&d->mutex);
    d->userFor = std::move(user);
}

// A member with an id already present is replaced, while follows, posts and activity recorded
// under that id stay.
void CommunityEndpoints::addMember(const Member &member)
{
    QMutexLocker lock(&d->mutex);
    d->members.insert(member.id, member);
}

std::optional<CommunityEndpoints::Member> CommunityEndpoints::member(qint64 id) const
{
    QMutexLocker lock(&d->mutex);
    if (!d->members.contains(id))
        return std::nullopt;
    return d->members.value(id);
}

// Sets the state directly, without the approval step that followUsers applies to members who are
// not public. State 0 removes the row, so an absent row and 0 mean the same.
void CommunityEndpoints::setFollow(qint64 follower, qint64 followee, int state)
{
    QMutexLocker lock(&d->mutex);
    if (state == 0)
        d->follows.remove({follower, followee});
    else
        d->follows.insert({follower, followee}, state);
}

int CommunityEndpoints::followState(qint64 follower, qint64 followee) const
{
    QMutexLocker lock(&d->mutex);
    return d->followState(follower, followee);
}

// Stores the post with a caller-chosen date, so a test can lay out a feed's order exactly, and
// returns the new id. The author is not checked against the members.
qint64 CommunityEndpoints::addPost(qint64 authorId, const QString &postType, const QString &message,
                                   const QDateTime &created, const QVariantMap &extra)
{
    QMutexLocker lock(&d->mutex);
    Post post;
    post.id = d->nextPostId++;
    post.authorId = authorId;
    post.postType = postType;
    post.message = message;
    post.created = created.toUTC();
    post.extra = extra;
    d->posts.insert(post.id, post);
    return post.id;
}

// Makes posts accepted by BadgeEndpoints appear in this community's feeds. The text fields are
// taken over; the picture is not.
void CommunityEndpoints::takePostsFrom(BadgeEndpoints &badges)
{
    // A weak pointer keeps the observer from holding the state alive. Once the state is gone, the
    // observer does nothing.
    std::weak_ptr<State> weak = d;
    badges.setPostObserver([weak](const QString &userId, const BadgeEndpoints::Post &made) {
        const auto state = weak.lock();
        const auto authorId = idValue(userId);
        // An author id that is not a decimal number cannot be a member here, so that post is
        // skipped.
        if (!state || !authorId)
            return;
        QMutexLocker lock(&state->mutex);
        Post post;
        post.id = state->nextPostId++;
        post.authorId = *authorId;
        post.postType = made.fields.value(QStringLiteral("post_type"));
        post.message = made.fields.value(QStringLiteral("message"));
        post.created = QDateTime::currentDateTimeUtc();
        post.audience = made.fields.value(QStringLiteral("shareWith"));
        state->posts.insert(post.id, post);
    });
}

bool CommunityEndpoints::hasPost(qint64 postId) const
{
    QMutexLocker lock(&d->mutex);
    return d->posts.contains(postId);
}

int CommunityEndpoints::highFiveCount(qint64 postId) const
{
    QMutexLocker lock(&d->mutex);
    // An unknown post id yields a default Post, hence 0.
    return d->posts.value(postId).highFives.size();
}

QStringList CommunityEndpoints::commentsOf(qint64 postId) const
{
    QMutexLocker lock(&d->mutex);
    QStringList texts;
    for (const Comment &c : d->posts.value(postId).comments)
        texts << c.message;
    return texts;
}

// Lets a test act as another user without a request. An unknown post or a repeated high five is
// ignored, where postHighFive would refuse it.
void CommunityEndpoints::addHighFive(qint64 postId, qint64 userId)
{
    QMutexLocker lock(&d->mutex);
    auto it = d->posts.find(postId);
    if (it == d->posts.end() || it->highFives.contains(userId))
        return;
    it->highFives << userId;
    d->addActivity(QStringLiteral("highFive"), userId, postId, QString());
}

void CommunityEndpoints::addComment(qint64 postId, qint64 userId, const QString &message)
{
    QMutexLocker lock(&d->mutex);
    auto it = d->posts.find(postId);
    if (it == d->posts.end())
        return;
    // Comment times are derived, not read from the clock: one minute after the post for the first
    // comment, two for the second. This keeps them in order and repeatable.
    it->comments << Comment{userId, message, it->created.addSecs(60 * (it->comments.size() + 1))};
    d->addActivity(QStringLiteral("comment"), userId, postId, message);
}

void CommunityEndpoints::setWorkoutTotals(const QString &workoutGuid, int highFiveTotal, int commentTotal)
{
    QMutexLocker lock(&d->mutex);
    d->workoutTotals.insert(workoutGuid, {highFiveTotal, commentTotal});
}

void CommunityEndpoints::setDynamicMessages(const QString &placeholder, const QString &guidance)
{
    QMutexLocker lock(&d->mutex);
    d->placeholder = placeholder;
    d->guidance = guidance;
}

// Adds to the path's queue, so several calls make a sequence: a ServerError with count 2 and then
// another fault gives two 500 answers before the other one. The path must equal the request's path
// in full.
void CommunityEndpoints::scriptFault(const QString &path, Fault fault, int count, const QString &errorString)
{
    QMutexLocker lock(&d->mutex);
    d->faults[path].append(ScriptedFault{fault, count, errorString});
}

// The single source of the picture paths: answerFor compares requests with these same values, so a
// new picture needs a case here, one in pictureBytes and an entry in answerFor's list.
QString CommunityEndpoints::picturePath(Picture picture)
{
    switch (picture) {
    case Picture::Png: return kPictures + QStringLiteral("picture.png");
    case Picture::Jpeg: return kPictures + QStringLiteral("picture.jpg");
    case Picture::Truncated: return kPictures + QStringLiteral("truncated.png");
    case Picture::HugeDimensions: return kPictures + QStringLiteral("huge-dimensions.png");
    case Picture::HugeBytes: return kPictures + QStringLiteral("huge-bytes.png");
    case Picture::Html: return kPictures + QStringLiteral("page.png");
    }
    return {};
}

// Produces the body for each kind of picture, good or bad, afresh on every call.
QByteArray CommunityEndpoints::pictureBytes(Picture picture)
{
    switch (picture) {
    case Picture::Png:
        return encoded(samplePicture(), "PNG");
    case Picture::Jpeg:
        return encoded(samplePicture(), "JPEG");
    // The first half of a real PNG: the signature and header are intact, but the file ends early.
    case Picture::Truncated: {
        const QByteArray png = encoded(samplePicture(), "PNG");
        return png.left(png.size() / 2);
    }
    case Picture::HugeDimensions: {
        // A valid PNG whose header claims 40000 x 40000 pixels: the size is
        // known from the first bytes, long before any decoding.
        QByteArray png = encoded(QImage(1, 1, QImage::Format_RGB32), "PNG");
        const int ihdr = png.indexOf("IHDR");
        // PNG stores numbers with the highest byte first: 40000 (0x9C40) is written as 00 00 9C
        // 40.
        auto put32 = [&png](int at, quint32 value) {
            for (int i = 0; i < 4; ++i)
                png[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
        };
        // The width follows the four letters of "IHDR" and the height follows the width.
        put32(ihdr + 4, 40000);
        put32(ihdr + 8, 40000);
        // The checksum covers the chunk's type and data, 4 + 13 = 17 bytes, and sits right behind
        // them. Without a new one, a decoder would reject the header as corrupt instead of meeting
        // the claimed size.
        put32(ihdr + 17, crc32(png.mid(ihdr, 17)));
        return png;
    }
    // A small picture followed by 16 MiB of zero bytes: its dimensions are harmless, and only the
    // length of the download is large.
    case Picture::HugeBytes: {
        QByteArray png = encoded(samplePicture(), "PNG");
        png.append(QByteArray(16 * 1024 * 1024, '\0'));
        return png;
    }
    case Picture::Html:
        return QByteArrayLiteral("<!DOCTYPE html><html><body>Not found</body></html>");
    }
    return {};
}

// Routes one request in a fixed order: pictures, path and call name, authorization, scripted
// fault, client check, and then the call itself. Returning nullopt means the request is not for
// this class; refused means it is, but cannot be granted.
std::optional<ScriptedAnswer> CommunityEndpoints::answerFor(State &state, const RecordedRequest &request)
{
    const QString path = request.path;
    // Pictures need no authorization and touch no state, so they are answered before any locking.
    if (request.method == QStringLiteral("GET") && path.startsWith(kPictures)) {
        for (const Picture picture : {Picture::Png, Picture::Jpeg, Picture::Truncated, Picture::HugeDimensions,
                                      Picture::HugeBytes, Picture::Html}) {
            if (picturePath(picture) == path) {
                // The page is sent under a .png path with status 200, so only its content type and
                // bytes show that it is no picture.
                const bool html = picture == Picture::Html;
                return ScriptedAnswer::text(pictureBytes(picture), 200,
                                            html ? QStringLiteral("text/html")
                                                 : picture == Picture::Jpeg ? QStringLiteral("image/jpeg")
                                                                            : QStringLiteral("image/png"));
            }
        }
        // An unlisted name under "/pictures/" goes to the next handler.
        return std::nullopt;
    }
    const bool signedOutPath = path.startsWith(kSignedOut);
    const bool signedInPath = path.startsWith(kFitness) || path == kDeletePosts;
    if (request.method != QStringLiteral("POST") || !(signedOutPath || signedInPath || path == kDynamicMessages))
        return std::nullopt;
    // The last path segment names the call: "/fitness/getPostDetails" and
    // "/rest/fitnessNA/getPostDetails" both give "getPostDetails" and share one branch below.
    const QString call = path.mid(path.lastIndexOf(u'/') + 1);
    static const QStringList kCalls{
        QStringLiteral("deletePosts"), QStringLiteral("getUserSummary"), QStringLiteral("getCommunityFeed"),
        QStringLiteral("getPostsByAuthor"), QStringLiteral("followUsers"), QStringLiteral("unfollowUsers"),
        QStringLiteral("blockUsers"), QStringLiteral("approveFollowRequests"), QStringLiteral("postHighFive"),
        QStringLiteral("getCommentHighFiveTotals"), QStringLiteral("postComment"), QStringLiteral("getPostDetails"),
        QStringLiteral("getRecentActivity"), QStringLiteral("findUsersForConnections"),
        QStringLiteral("findUsersByContacts"), QStringLiteral("findUsersByFacebook"),
        QStringLiteral("dynamicMessages.json"), QStringLiteral("userSearch")};
    // Checked before authorization, so a call this class does not know reaches the next handler
    // instead of getting a 401 here. A new branch below also needs its name in this list.
    if (!kCalls.contains(call))
        return std::nullopt;

    const QVariantMap body = jsonBody(request);
    // The callback is copied under the lock and called without it, so it may use this object or
    // take locks of its own without a deadlock.
    std::function<std::optional<qint64>(const QString &)> userFor;
    {
        QMutexLocker lock(&state.mutex);
        userFor = state.userFor;
    }
    std::optional<qint64> viewer;
    // On signed-out paths an Authorization value is not looked at, so viewer stays empty there
    // even when one is sent.
    if (!signedOutPath && path != kDynamicMessages) {
        const QString authorization = request.header(QStringLiteral("authorization"));
        // No callback, no header value and an unknown value all end in the same 401.
        viewer = userFor && !authorization.isEmpty() ? userFor(authorization) : std::nullopt;
        if (!viewer)
            return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false},
                                                    {QStringLiteral("errorString"), QStringLiteral("Unauthorized")}},
                                        401);
    }

    // Held until the return, so each call sees and changes the state as one step.
    QMutexLocker lock(&state.mutex);
    // Taken after the authorization check, so a request answered with 401 does not use up a fault,
    // and a client's retry with a new token still meets it.
    if (auto fault = state.takeFault(path)) {
        if (fault->fault == Fault::ServerError)
            return ScriptedAnswer::text("Internal Server Error", 500);
        return refused(fault->errorString);
    }
    // Answered before the client check, so this request needs neither appName nor apiVersion.
    if (path == kDynamicMessages) {
        return ScriptedAnswer::json(QVariantMap{
            {QStringLiteral("Search"), QVariantMap{{QStringLiteral("searchPlaceholderMsg"), state.placeholder},
                                                   {QStringLiteral("searchGuidanceMsg"), state.guidance}}}});
    }
    if (body.value(QStringLiteral("appName")).toString().isEmpty()
        || body.value(QStringLiteral("apiVersion")).toString() != QStringLiteral("3"))
        return refused(QStringLiteral("Unsupported client"));
    // Entries that are not ids are left out: [7, "8", "x"] gives 7 and 8.
    const auto userIdsOf = [&body] {
        QList<qint64> ids;
        for (const QVariant &v : body.value(QStringLiteral("userIds")).toList())
            if (const auto id = idValue(v))
                ids << *id;
        return ids;
    };

    // Picks posts by the requested visibility, then sorts and cuts them in page.
    if (call == QStringLiteral("getCommunityFeed")) {
        const QString visibility = body.value(QStringLiteral("visibility")).toString();
        // Besides refusing the personal feeds, this protects the FRIENDS and PRIVATE branches,
        // which dereference viewer and would have none on a signed-out path.
        if (signedOutPath && visibility != QStringLiteral("ARTICLES") && visibility != QStringLiteral("PUBLIC"))
            return refused(QStringLiteral("Sign in to read this feed"));
        QList<Post> chosen;
        for (const Post &post : std::as_const(state.posts)) {
            const Member author = state.members.value(post.authorId);
            const bool house = author.userType == QStringLiteral("GLOBAL");
            bool take = false;
            // A post without an audience follows its author's settings. One with an audience
            // enters PUBLIC only if it says PUBLIC, and FRIENDS unless it says PRIVATE.
            const bool asAuthor = post.audience.isEmpty();
            if (visibility == QStringLiteral("ARTICLES"))
                take = house;
            else if (visibility == QStringLiteral("PUBLIC"))
                take = !house && author.isPublic && (asAuthor || post.audience == QStringLiteral("PUBLIC"));
            else if (visibility == QStringLiteral("FRIENDS"))
                take = !house && (post.authorId == *viewer || state.followState(*viewer, post.authorId) == 1)
                    && post.audience != QStringLiteral("PRIVATE");
            else if (visibility == QStringLiteral("PRIVATE"))
                take = post.authorId == *viewer;
            else
                return refused(QStringLiteral("Unknown visibility"));
            if (take)
                chosen << post;
        }
        return succeeded(state.page(chosen, body, viewer));
    }
    // Posts the viewer may not read are left out without an error, so a private member's list
    // looks empty to a stranger.
    if (call == QStringLiteral("getPostsByAuthor")) {
        const auto authorId = idValue(body.value(QStringLiteral("userId")));
        if (!authorId || !state.members.contains(*authorId))
            return refused(QStringLiteral("Unknown user"));
        QList<Post> chosen;
        for (const Post &post : std::as_const(state.posts))
            if (post.authorId == *authorId && state.canRead(post, viewer))
                chosen << post;
        return succeeded(state.page(chosen, body, viewer));
    }
    if (call == QStringLiteral("getPostDetails")) {
        const auto postId = idValue(body.value(QStringLiteral("postId")));
        // A post that exists but may not be read gives the same answer as a missing one, so the
        // reply does not reveal it.
        if (!postId || !state.posts.contains(*postId) || !state.canRead(state.posts.value(*postId), viewer))
            return refused(QStringLiteral("Post not found"));
        return succeeded({{QStringLiteral("postDetails"), state.postJson(state.posts.value(*postId), viewer, true)}});
    }
    // The three calls above also work signed out. From here on a viewer is required, which makes
    // the dereference below valid.
    if (signedOutPath)
        return refused(QStringLiteral("Sign in first"));

    const qint64 me = *viewer;
    if (call == QStringLiteral("getUserSummary")) {
        // Without a userId the summary is the caller's own. A userId that cannot be read is
        // refused and does not fall back to the caller.
        const auto id = body.contains(QStringLiteral("userId")) ? idValue(body.value(QStringLiteral("userId")))
                                                                 : std::optional<qint64>(me);
        if (!id || !state.members.contains(*id))
            return refused(QStringLiteral("Unknown user"));
        const Member m = state.members.value(*id);
        int posts = 0;
        for (const Post &post : std::as_const(state.posts))
            posts += post.authorId == m.id ? 1 : 0;
        int followers = 0;
        int following = 0;
        for (auto it = state.follows.constBegin(); it != state.follows.constEnd(); ++it) {
            // Pending requests (2) count neither as followers nor as following.
            if (it.value() != 1)
                continue;
            followers += it.key().second == m.id ? 1 : 0;
            following += it.key().first == m.id ? 1 : 0;
        }
        return succeeded({{QStringLiteral("userSummaryResult"),
                           QVariantMap{{QStringLiteral("displayName"), m.displayName},
                                       {QStringLiteral("pictureUrl"), m.pictureUrl},
                                       {QStringLiteral("totalPosts"), posts},
                                       {QStringLiteral("totalFollowers"), followers},
                                       {QStringLiteral("totalFollowing"), following},
                                       {QStringLiteral("userSharing"), state.followState(m.id, me)},
                                       {QStringLiteral("friendSharing"), state.followState(me, m.id)},
                                       {QStringLiteral("public"), m.isPublic},
                                       {QStringLiteral("userType"), m.userType}}}});
    }
    if (call == QStringLiteral("followUsers") || call == QStringLiteral("unfollowUsers")
        || call == QStringLiteral("blockUsers") || call == QStringLiteral("approveFollowRequests")) {
        const QList<qint64> ids = userIdsOf();
        if (ids.isEmpty())
            return refused(QStringLiteral("No users"));
        // All ids are checked before any follow is changed, so a list with one bad id changes
        // nothing. Naming oneself is refused as well.
        for (const qint64 id : ids)
            if (!state.members.contains(id) || id == me)
                return refused(QStringLiteral("Unknown user"));
        // The key's direction differs by call. following and unfollowing act on the caller's own
        // row (me, id), 2 being a request when the member is not public. Blocking and approving
        // act on the other's row (id, me), and approving turns only a 2 into a 1, so an id without
        // a request is passed over.
        for (const qint64 id : ids) {
            if (call == QStringLiteral("followUsers"))
                state.follows.insert({me, id}, state.members.value(id).isPublic ? 1 : 2);
            else if (call == QStringLiteral("unfollowUsers"))
                state.follows.remove({me, id});
            else if (call == QStringLiteral("blockUsers"))
                state.follows.remove({id, me});
            else if (state.followState(id, me) == 2)
                state.follows.insert({id, me}, 1);
        }
        return succeeded();
    }
    if (call == QStringLiteral("postHighFive")) {
        const auto postId = idValue(body.value(QStringLiteral("postId")));
        if (!postId || !state.posts.contains(*postId))
            return refused(QStringLiteral("Post not found"));
        // operator[] would insert an empty post for an unknown id, hence the check before it.
        Post &post = state.posts[*postId];
        if (post.highFives.contains(me))
            return refused(QStringLiteral("Already high-fived"));
        post.highFives << me;
        state.addActivity(QStringLiteral("highFive"), me, post.id, QString());
        // The caller's running total over all posts; a first high five yields 1.
        const int cheers = ++state.cheersGiven[me];
        return succeeded({{QStringLiteral("totalCheers"), cheers}});
    }
    if (call == QStringLiteral("postComment")) {
        const auto postId = idValue(body.value(QStringLiteral("postId")));
        const QString message = body.value(QStringLiteral("message")).toString();
        if (!postId || !state.posts.contains(*postId))
            return refused(QStringLiteral("Post not found"));
        if (message.trimmed().isEmpty())
            return refused(QStringLiteral("Empty comment"));
        Post &post = state.posts[*postId];
        // Same derived time as in addComment: on a post with two comments, the new one is dated
        // 180 seconds after the post.
        post.comments << Comment{me, message, post.created.addSecs(60 * (post.comments.size() + 1))};
        state.addActivity(QStringLiteral("comment"), me, post.id, message);
        return succeeded();
    }
    if (call == QStringLiteral("deletePosts")) {
        QList<qint64> ids;
        // Checks every id before removing anything: one unknown post, or one by another author,
        // refuses the whole request and all posts stay.
        for (const QVariant &v : body.value(QStringLiteral("ids")).toList()) {
            const auto id = idValue(v);
            if (!id || !state.posts.contains(*id) || state.posts.value(*id).authorId != me)
                return refused(QStringLiteral("Cannot delete that post"));
            ids << *id;
        }
        if (ids.isEmpty())
            return refused(QStringLiteral("No posts"));
        for (const qint64 id : ids)
            state.posts.remove(id);
        return succeeded();
    }
    if (call == QStringLiteral("getRecentActivity")) {
        QVariantList events;
        // The list is oldest first, so walking it backwards gives the newest events first.
        for (auto it = state.activity.crbegin(); it != state.activity.crend(); ++it) {
            const auto post = state.posts.constFind(it->postId);
            // Keeps what others did on the caller's posts. Events on deleted posts drop out here
            // too.
            if (post == state.posts.constEnd() || post->authorId != me || it->userId == me)
                continue;
            const Member who = state.members.value(it->userId);
            const QVariantMap summary = post->extra.value(QStringLiteral("workoutSummary")).toMap();
            QVariantMap event{{QStringLiteral("displayName"), who.displayName},
                              {QStringLiteral("message"), it->message},
                              {QStringLiteral("pictureUrl"), who.pictureUrl},
                              {QStringLiteral("postId"), QString::number(it->postId)},
                              {QStringLiteral("type"), it->type},
                              {QStringLiteral("userId"), it->userId}};
            // Only a post that carries a workout summary with a guid gets this key; for others it
            // is absent, not empty.
            if (summary.contains(QStringLiteral("workoutGuid")))
                event.insert(QStringLiteral("workoutGuid"), summary.value(QStringLiteral("workoutGuid")));
            events << event;
        }
        return succeeded({{QStringLiteral("getRecentActivity"),
                           QVariantMap{{QStringLiteral("numResults"), events.size()}, {QStringLiteral("events"), events}}}});
    }
    if (call == QStringLiteral("findUsersForConnections")) {
        QVariantList users;
        // Any tie counts, in either direction and including pending requests, so the client can
        // tell requests from follows by the two sharing values.
        for (const Member &m : std::as_const(state.members))
            if (m.id != me && (state.followState(me, m.id) || state.followState(m.id, me)))
                users << state.userJson(m, me);
        return succeeded({{QStringLiteral("findUsersForConnections"), QVariantMap{{QStringLiteral("mobileUsers"), users}}}});
    }
    if (call == QStringLiteral("findUsersByContacts")) {
        QVariantList entries;
        for (const QVariant &contact : body.value(QStringLiteral("contacts")).toList()) {
            const QVariantMap c = contact.toMap();
            QVariantList found;
            for (const QVariant &email : c.value(QStringLiteral("emails")).toList())
                for (const Member &m : std::as_const(state.members))
                    if (m.id != me && !m.email.isEmpty() && m.email.compare(email.toString(), Qt::CaseInsensitive) == 0)
                        found << state.userJson(m, me);
            // Contacts without a match are left out, so the client relates entries to its address
            // book by the echoed recordId, not by position.
            if (!found.isEmpty())
                entries << QVariantMap{{QStringLiteral("recordId"), c.value(QStringLiteral("recordId"))},
                                       {QStringLiteral("mobileUsers"), found}};
        }
        return succeeded({{QStringLiteral("findUsersByContactInfo"), QVariantMap{{QStringLiteral("contacts"), entries}}}});
    }
    if (call == QStringLiteral("findUsersByFacebook")) {
        const QString token = body.value(QStringLiteral("accessToken")).toString();
        // Without this refusal an empty token would match every member who has none.
        if (token.isEmpty())
            return refused(QStringLiteral("No access token"));
        QVariantList users;
        for (const Member &m : std::as_const(state.members))
            if (m.id != me && m.facebookToken == token)
                users << state.userJson(m, me);
        // numResults is sent as text here, unlike the number in the feed and activity answers.
        return succeeded({{QStringLiteral("findUsersByFacebookInfo"),
                           QVariantMap{{QStringLiteral("numResults"), QString::number(users.size())},
                                       {QStringLiteral("mobileUsers"), users}}}});
    }
    if (call == QStringLiteral("userSearch")) {
        // Matches any part of the display name, ignoring case: "NLE" finds "annlee". A blank query
        // is refused, because an empty text is contained in every name.
        const QString query = body.value(QStringLiteral("query")).toString().trimmed();
        if (query.isEmpty())
            return refused(QStringLiteral("Enter a name"));
        QVariantList users;
        for (const Member &m : std::as_const(state.members))
            if (m.id != me && m.displayName.contains(query, Qt::CaseInsensitive))
                users << state.userJson(m, me);
        return succeeded({{QStringLiteral("userSearchResults"), users}});
    }
    if (call == QStringLiteral("getCommentHighFiveTotals")) {
        QVariantList totals;
        for (const QVariant &entry : body.value(QStringLiteral("guids")).toList()) {
            const QString guid = entry.toMap().value(QStringLiteral("guid")).toString();
            // Guids without totals are left out rather than reported as 0, so the answer may be
            // shorter than the request.
            if (!state.workoutTotals.contains(guid))
                continue;
            const auto [highFives, comments] = state.workoutTotals.value(guid);
            totals << QVariantMap{{QStringLiteral("workoutGuid"), guid},
                                  {QStringLiteral("highFiveTotal"), highFives},
                                  {QStringLiteral("commentTotal"), comments}};
        }
        return succeeded(
            {{QStringLiteral("getCommentHighFiveTotals"), QVariantMap{{QStringLiteral("totals"), totals}}}});
    }
    // Reached by a listed name that has no branch, such as dynamicMessages.json under "/fitness/";
    // the request then goes to the next handler.
    return std::nullopt;
}

} // namespace kova::test

/*
 * Plays the badge and post part of a fitness service from memory. A request is matched by path,
 * then checked for method, authorization and body, and is answered from one shared state that the
 * test's own calls also seed and read. That state is guarded by a single mutex. A function that
 * maps an authorization header to a user has to be set first, or otherwise valid POST requests are
 * answered with 401. Refusals after that point are told in the answer's body, with a message.
 */
#include "tests/service/BadgeEndpoints.h"

#include "platform/codec/Json.h"
#include "tests/service/UserEndpoints.h"

#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include <algorithm>

namespace kova::test {

namespace {

struct StoredBadge
{
    QString id;
    QString type;
    QString group;
    QDateTime earned; // UTC
    qint64 weekOfYear = 0;
    qint64 year = 0;

    // Identity for spotting duplicates. A weekly badge can be earned again in another week, so
    // week and year join the id: id "w" in week 10 of 2024 gives "w/10/2024". Other types count
    // once per id.
    QString key() const
    {
        if (type == QStringLiteral("badge-weekly"))
            return QStringLiteral("%1/%2/%3").arg(id).arg(weekOfYear).arg(year);
        return id;
    }
};

// An empty map leaves out the results key altogether.
ScriptedAnswer succeeded(const QVariantMap &results = {})
{
    QVariantMap body{{QStringLiteral("success"), true}};
    if (!results.isEmpty())
        body.insert(QStringLiteral("results"), results);
    return ScriptedAnswer::json(body);
}

ScriptedAnswer refused(const QString &message)
{
    return ScriptedAnswer::json(
        QVariantMap{{QStringLiteral("success"), false}, {QStringLiteral("errorString"), message}});
}

// "2024-03-05T10:00:00.000Z" or "2024-03-05T12:00:00.000+0200".
std::optional<QDateTime> readDate(const QString &text)
{
    // Milliseconds and a zone are required, and the zone has no colon: "+0200" matches, "+02:00"
    // does not.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d\\d)-(\\d\\d)T(\\d\\d):(\\d\\d):(\\d\\d)\\.(\\d{3})(Z|[+-]\\d{4})$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(),
                     match.captured(7).toInt());
    // The pattern checks digits alone, so "2024-02-30" gets this far and is turned away here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    const QString zone = match.captured(8);
    if (zone != QStringLiteral("Z")) {
        // Seconds east of UTC. For "+0200" this is (2 * 60 + 0) * 60 = 7200, so 12:00 becomes
        // 10:00 UTC; "-0330" gives 12600, negated below.
        offset = (zone.mid(1, 2).toInt() * 60 + zone.mid(3, 2).toInt()) * 60;
        if (zone.startsWith(u'-'))
            offset = -offset;
    }
    return QDateTime(date, time, QTimeZone(offset)).toUTC();
}

// Id, type and a readable date are required. A missing group stays empty, and a weekly badge
// without week or year gets 0 for them.
std::optional<StoredBadge> readBadge(const QVariant &item)
{
    const QVariantMap badge = item.toMap();
    StoredBadge stored;
    stored.id = badge.value(QStringLiteral("id")).toString();
    stored.type = badge.value(QStringLiteral("type")).toString();
    stored.group = badge.value(QStringLiteral("group")).toString();
    const auto earned = readDate(badge.value(QStringLiteral("earnedDate")).toString());
    if (stored.id.isEmpty() || stored.type.isEmpty() || !earned)
        return std::nullopt;
    stored.earned = *earned;
    if (stored.type == QStringLiteral("badge-weekly")) {
        stored.weekOfYear = badge.value(QStringLiteral("weekOfYear")).toLongLong();
        stored.year = badge.value(QStringLiteral("year")).toLongLong();
    }
    return stored;
}

} // namespace

// Held through a shared pointer so an installed handler can go on using it. The methods here take
// no lock themselves; their callers hold the mutex.
struct BadgeEndpoints::State
{
    mutable QMutex mutex;
    std::function<std::optional<QString>(const QString &)> userFor;
    bool utcDesignator = false;
    QMap<QString, QList<StoredBadge>> badges; // user id -> badges in arrival order
    QMap<QString, QList<QVariantList>> uploads;
    QList<Post> posts;
    std::function<void(const QString &, const Post &)> postObserver;

    // False (nothing stored) when one badge cannot be read.
    bool store(const QString &userId, const QVariantList &items)
    {
        // Items are read into a list of their own first, so a bad one at the end can't leave the
        // earlier ones stored.
        QList<StoredBadge> read;
        for (const QVariant &item : items) {
            const auto badge = readBadge(item);
            if (!badge)
                return false;
            read << *badge;
        }
        // Creates the user's entry even for an empty list, which makes the user known to later
        // lookups.
        QList<StoredBadge> &held = badges[userId];
        for (const StoredBadge &badge : read) {
            // Compares with what is already held, including badges added earlier in this loop, so
            // a repeat within one upload is dropped too. The first arrival stays and later data
            // for the same key is ignored.
            const bool known = std::any_of(held.cbegin(), held.cend(),
                                           [&](const StoredBadge &h) { return h.key() == badge.key(); });
            if (!known)
                held << badge;
        }
        return true;
    }

    QVariantList answerBadges(const QString &userId) const
    {
        QVariantList list;
        for (const StoredBadge &badge : badges.value(userId)) {
            qint64 holders = 0;
            for (auto it = badges.cbegin(); it != badges.cend(); ++it) {
                // Adds 0 or 1 per user, by id and not by key: a user with the same weekly badge
                // from three weeks counts once.
                holders += std::any_of(it->cbegin(), it->cend(), [&](const StoredBadge &b) { return b.id == badge.id; });
            }
            QString date = badge.earned.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
            // The stored time is UTC, so both endings name the same instant and differ in form
            // alone.
            date += utcDesignator ? QStringLiteral("Z") : QStringLiteral("+0000");
            QVariantMap item{
                {QStringLiteral("id"), badge.id},
                {QStringLiteral("type"), badge.type},
                {QStringLiteral("group"), badge.group},
                {QStringLiteral("earnedDate"), date},
                {QStringLiteral("annualCount"), holders},
            };
            if (badge.type == QStringLiteral("badge-weekly")) {
                item.insert(QStringLiteral("weekOfYear"), badge.weekOfYear);
                item.insert(QStringLiteral("year"), badge.year);
            }
            list << item;
        }
        return list;
    }
};

BadgeEndpoints::BadgeEndpoints()
    : d(std::make_shared<State>())
{
}

BadgeEndpoints::~BadgeEndpoints() = default;

void BadgeEndpoints::install(LocalService &service, std::function<ScriptedAnswer(const RecordedRequest &)> next)
{
    // Captures the shared state and not this object, so the handler stays valid after the object
    // is gone. The next handler is asked for unknown paths; a wrong method or a refusal is already
    // an answer.
    service.setHandler([state = d, next = std::move(next)](const RecordedRequest &request) {
        if (auto mine = answerFor(*state, request))
            return *mine;
        if (next)
            return next(request);
        return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 404);
    });
}

std::optional<ScriptedAnswer> BadgeEndpoints::answer(const RecordedRequest &request)
{
    return answerFor(*d, request);
}

void BadgeEndpoints::setUserForAuthorization(std::function<std::optional<QString>(const QString &)> user)
{
    QMutexLocker lock(&d->mutex);
    d->userFor = std::move(user);
}

void BadgeEndpoints::setAnswersUtcDesignator(bool utc)
{
    QMutexLocker lock(&d->mutex);
    d->utcDesignator = utc;
}

void BadgeEndpoints::addUser(const QString &userId)
{
    QMutexLocker lock(&d->mutex);
    // Indexing creates an empty entry, so the user counts as existing before holding any badge.
    d->badges[userId];
}

bool BadgeEndpoints::seedBadges(const QString &userId, const QVariantList &badges)
{
    QMutexLocker lock(&d->mutex);
    return d->store(userId, badges);
}

QVariantList BadgeEndpoints::badgesOf(const QString &userId) const
{
    QMutexLocker lock(&d->mutex);
    return d->answerBadges(userId);
}

QList<QVariantList> BadgeEndpoints::uploadsOf(const QString &userId) const
{
    QMutexLocker lock(&d->mutex);
    return d->uploads.value(userId);
}

void BadgeEndpoints::setPostObserver(std::function<void(const QString &userId, const Post &post)> observer)
{
    QMutexLocker lock(&d->mutex);
    d->postObserver = std::move(observer);
}

QList<BadgeEndpoints::Post> BadgeEndpoints::posts() const
{
    QMutexLocker lock(&d->mutex);
    return d->posts;
}

// Returns nothing for a path that isn't one of the three, which lets the caller try elsewhere. For
// a known path it gives an answer, even if that is an error.
std::optional<ScriptedAnswer> BadgeEndpoints::answerFor(State &state, const RecordedRequest &request)
{
    enum class Kind { Get, Save, Post };
    Kind kind;
    if (request.path == QStringLiteral("/rest/fitness/getUserBadges"))
        kind = Kind::Get;
    else if (request.path == QStringLiteral("/rest/fitness/saveUserBadges"))
        kind = Kind::Save;
    else if (request.path == QStringLiteral("/rest/fitness/createPost"))
        kind = Kind::Post;
    else
        return std::nullopt;
    if (request.method != QStringLiteral("POST"))
        return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 405);

    // Held to the end, also while the user lookup and the post observer run. Neither may call this
    // object's locking methods, because the mutex is not recursive and the call would block
    // forever.
    QMutexLocker lock(&state.mutex);
    const QString authorization = request.header(QStringLiteral("authorization"));
    const std::optional<QString> user =
        authorization.isEmpty() || !state.userFor ? std::nullopt : state.userFor(authorization);
    if (!user) {
        return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false},
                                                {QStringLiteral("errorString"), QStringLiteral("Unauthorized")}},
                                    401);
    }

    if (kind == Kind::Post) {
        const auto parts = parseMultipart(request.header(QStringLiteral("content-type")), request.body);
        if (!parts)
            return refused(QStringLiteral("Expected a multipart form"));
        Post post;
        for (const MultipartPart &part : *parts) {
            // A part without a file name is a text field. A part with one is kept if it is named
            // "file" and skipped otherwise.
            if (part.fileName.isEmpty()) {
                post.fields.insert(part.name, QString::fromUtf8(part.data));
            } else if (part.name == QStringLiteral("file")) {
                post.fileName = part.fileName;
                post.contentType = part.contentType;
                post.data = part.data;
            }
        }
        static const QStringList kTypes{QStringLiteral("BADGE"), QStringLiteral("WORKOUT_COMPLETE"),
                                        QStringLiteral("PROGRAM_COMPLETE")};
        if (post.data.isEmpty())
            return refused(QStringLiteral("No picture"));
        if (!kTypes.contains(post.fields.value(QStringLiteral("post_type"))))
            return refused(QStringLiteral("Unknown post type"));
        if (post.fields.value(QStringLiteral("shareWith")).isEmpty() || post.fields.value(QStringLiteral("appName")).isEmpty())
            return refused(QStringLiteral("Missing fields"));
        // Stored before the observer runs, so the answer's postId is the new count: the first post
        // gets 1.
        state.posts << post;
        if (state.postObserver)
            state.postObserver(*user, post);
        return succeeded({{QStringLiteral("postId"), state.posts.size()}});
    }

    // A body that can't be parsed becomes an empty map and is refused for its missing appName.
    const QVariantMap body = platform::Json::parse(request.body).value_or(QVariant()).toMap();
    if (body.value(QStringLiteral("appName")).toString().isEmpty())
        return refused(QStringLiteral("Missing appName"));

    if (kind == Kind::Save) {
        const QVariant badges = body.value(QStringLiteral("badges"));
        // A missing key fails this check as well, while an empty list passes and is recorded as an
        // upload.
        if (badges.typeId() != QMetaType::QVariantList)
            return refused(QStringLiteral("badges is required"));
        // Recorded before the badges are read, so uploadsOf also shows uploads that are then
        // refused.
        state.uploads[*user] << badges.toList();
        if (!state.store(*user, badges.toList()))
            return refused(QStringLiteral("Unreadable badge"));
        return succeeded();
    }

    if (body.value(QStringLiteral("apiVersion")).toString() != QStringLiteral("3"))
        return refused(QStringLiteral("Unsupported API version"));
    QString whose = *user;
    // Another user's badges can be asked for, but that user needs an entry. The caller needs none
    // and gets an empty list.
    if (body.contains(QStringLiteral("mobileUserId"))) {
        whose = body.value(QStringLiteral("mobileUserId")).toString();
        if (!state.badges.contains(whose))
            return refused(QStringLiteral("No such user"));
    }
    return succeeded({{QStringLiteral("badges"), state.answerBadges(whose)}});
}

} // namespace kova::test

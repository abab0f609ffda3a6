/*
 * Simulates the workout log requests of the mobile API: upload, list, route download, deletes,
 * high fives and comments. Each user has a list of logs, in which a log is found by workout name
 * and iteration; a guid also names it, and ties high fives and comments to it. Requests and the
 * test's own seeding and reading methods work on one State under its mutex, so either sees what
 * the other did. setUserForAuthorization() has to come first, because without it each served POST
 * is answered 401.
 */
#include "tests/service/WorkoutEndpoints.h"

#include "platform/codec/Json.h"
#include "tests/service/UserEndpoints.h"

#include <QDateTime>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QTimeZone>

#include <algorithm>
#include <functional>

namespace kova::test {

namespace {

// `listed` is sent to clients as it stands, so whoever stores a log must have put its guid and
// hasGpsData in.
struct StoredLog
{
    QVariantMap listed;   // the download form
    QByteArray route;
    // The status of every route download when the route is never served
    // (serveNoRoute); 0 otherwise.
    int noRouteStatus = 0;
};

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

// The line feed keeps name and iteration apart: without it, "Week 1" with 12 and "Week 11" with 2
// would both be "Week 112". toString() makes an iteration seeded as a number equal to one uploaded
// as text.
QString keyOf(const QVariantMap &log)
{
    return log.value(QStringLiteral("workoutName")).toString() + QLatin1Char('\n')
           + log.value(QStringLiteral("iteration")).toString();
}

// The upload fields that are copied unchanged into the listing. completionDate is not among them
// because it is rewritten first, and store() adds guid and hasGpsData itself.
const QStringList kListedFields{
    QStringLiteral("workoutName"), QStringLiteral("iteration"), QStringLiteral("elapsedTime"),
    QStringLiteral("distance"), QStringLiteral("walkDistance"), QStringLiteral("jogDistance"),
    QStringLiteral("averagePace"), QStringLiteral("averageWalkPace"), QStringLiteral("averageJogPace"),
    QStringLiteral("feeling"), QStringLiteral("message"), QStringLiteral("calories"), QStringLiteral("visibility"),
};

} // namespace

// The methods here take no lock: the caller must hold `mutex`, which is not recursive.
struct WorkoutEndpoints::State
{
    mutable QMutex mutex;
    // Called with the mutex held, so it must not call back into the same WorkoutEndpoints object.
    std::function<std::optional<QString>(const QString &)> userFor;
    QMap<QString, QList<StoredLog>> logs;   // user -> logs in first-upload order
    QMap<QString, QList<Upload>> uploads;
    QMap<QString, QVariantList> highFives;  // guid -> high fives
    QMap<QString, QVariantList> comments;   // guid -> comments
    // Only counts up, so the guid made for a removed log is not made again for a new one.
    quint64 nextGuid = 1;

    QString newGuid() { return QStringLiteral("srv-%1").arg(nextGuid++); }

    // Stores the log under its (name, iteration), keeping a held log's guid.
    QString store(const QString &user, QVariantMap listed, const QByteArray &route)
    {
        QList<StoredLog> &held = logs[user];
        for (StoredLog &log : held) {
            if (keyOf(log.listed) == keyOf(listed)) {
                // The held guid wins over one in the new log, so high fives and comments, which
                // are kept by guid, stay with the log after a second upload.
                listed.insert(QStringLiteral("guid"), log.listed.value(QStringLiteral("guid")));
                listed.insert(QStringLiteral("hasGpsData"), route.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
                // Replaces the whole entry, which also sets noRouteStatus back to 0: after a new
                // upload the route is served normally again.
                log = StoredLog{listed, route};
                return listed.value(QStringLiteral("guid")).toString();
            }
        }
        // A seeded log may bring its own guid; uploads have none and get one here.
        if (listed.value(QStringLiteral("guid")).toString().isEmpty())
            listed.insert(QStringLiteral("guid"), newGuid());
        // Worked out from the route, overriding whatever the caller's map said.
        listed.insert(QStringLiteral("hasGpsData"), route.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
        held << StoredLog{listed, route};
        return listed.value(QStringLiteral("guid")).toString();
    }

    // Removes the user's logs `gone` picks. The iteration of a log is its
    // place among the logs of its workout, as the app counts it: the logs
    // after a removed one move up a place, so the device's positions and
    // the server's iterations still agree after a delete on both sides.
    void remove(const QString &user, const std::function<bool(const StoredLog &)> &gone)
    {
        QList<StoredLog> &held = logs[user];
        // Collected before anything is removed, since the iterations are lost with the logs.
        // `gone` is asked about each log here and again in removeIf, so it must give the same
        // answer both times.
        QMap<QString, QList<int>> removedOf;   // workout name -> removed iterations
        for (const StoredLog &log : held) {
            if (gone(log))
                removedOf[log.listed.value(QStringLiteral("workoutName")).toString()]
                    << log.listed.value(QStringLiteral("iteration")).toInt();
        }
        held.removeIf([&](const StoredLog &log) { return gone(log); });
        for (StoredLog &log : held) {
            const QString name = log.listed.value(QStringLiteral("workoutName")).toString();
            const int iteration = log.listed.value(QStringLiteral("iteration")).toInt();
            const auto removed = removedOf.value(name);
            // Each log moves down by the number of removed logs that were before it. With 1 and 3
            // removed from 1, 2, 3, 4, log 2 becomes 1 (one before it) and log 4 becomes 2 (two
            // before it).
            const auto before = std::count_if(removed.cbegin(), removed.cend(), [&](int r) { return r < iteration; });
            if (before > 0)
                log.listed.insert(QStringLiteral("iteration"), QString::number(iteration - before));
        }
    }

    // Looks through the logs of all users, so high fives and comments can also be asked for on
    // another user's log.
    bool holdsGuid(const QString &guid) const
    {
        for (const auto &userLogs : logs) {
            for (const StoredLog &log : userLogs) {
                if (log.listed.value(QStringLiteral("guid")).toString() == guid)
                    return true;
            }
        }
        return false;
    }
};

WorkoutEndpoints::WorkoutEndpoints()
    : d(std::make_shared<State>())
{
}

WorkoutEndpoints::~WorkoutEndpoints() = default;

// Turns the date form of an upload into that of the list, always in UTC. "2024-03-05
// 23:30:00-0500" has an offset of -18000 seconds, is 04:30 of the next day in UTC and becomes "Wed
// Mar 06 04:30:00 UTC 2024". Unreadable text gives an empty string.
QString WorkoutEndpoints::listDateFromUploadDate(const QString &uploadDate)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d\\d)-(\\d\\d) (\\d\\d):(\\d\\d):(\\d\\d)([+-])(\\d\\d)(\\d\\d)$"));
    const auto match = pattern.match(uploadDate);
    if (!match.hasMatch())
        return {};
    // In seconds, as QTimeZone wants it: +0530 gives (5 * 60 + 30) * 60 = 19800.
    int offset = (match.captured(8).toInt() * 60 + match.captured(9).toInt()) * 60;
    if (match.captured(7) == QStringLiteral("-"))
        offset = -offset;
    const QDateTime date(QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()),
                         QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt()),
                         QTimeZone(offset));
    // The pattern checks digits only, so a month 13 gets as far as this.
    if (!date.isValid())
        return {};
    // "UTC" is quoted as fixed text, which is true only because of toUTC(). The C locale keeps the
    // day and month names English.
    return QLocale::c().toString(date.toUTC(), QStringLiteral("ddd MMM dd HH:mm:ss 'UTC' yyyy"));
}

void WorkoutEndpoints::install(LocalService &service, std::function<ScriptedAnswer(const RecordedRequest &)> next)
{
    // The handler holds its own share of the state, so logs seeded after install() are served too.
    service.setHandler([state = d, next = std::move(next)](const RecordedRequest &request) {
        if (auto mine = answerFor(*state, request))
            return *mine;
        if (next)
            return next(request);
        return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 404);
    });
}

std::optional<ScriptedAnswer> WorkoutEndpoints::answer(const RecordedRequest &request)
{
    return answerFor(*d, request);
}

void WorkoutEndpoints::setUserForAuthorization(std::function<std::optional<QString>(const QString &)> user)
{
    QMutexLocker lock(&d->mutex);
    d->userFor = std::move(user);
}

// A log already held under the same name and iteration is replaced and keeps its guid; insertLog()
// is the one that makes room.
QString WorkoutEndpoints::seedLog(const QString &userId, const QVariantMap &log, const QByteArray &route)
{
    QMutexLocker lock(&d->mutex);
    return d->store(userId, log, route);
}

QString WorkoutEndpoints::insertLog(const QString &userId, const QVariantMap &log, const QByteArray &route)
{
    QMutexLocker lock(&d->mutex);
    const QString name = log.value(QStringLiteral("workoutName")).toString();
    const int place = log.value(QStringLiteral("iteration")).toInt();
    // Moves the logs from that place on up by one, guids included: inserting at 2 among 1, 2, 3
    // turns 2 and 3 into 3 and 4. Without this, store() would find the old log 2 and overwrite it.
    for (StoredLog &held : d->logs[userId]) {
        const int iteration = held.listed.value(QStringLiteral("iteration")).toInt();
        if (held.listed.value(QStringLiteral("workoutName")).toString() == name && iteration >= place)
            held.listed.insert(QStringLiteral("iteration"), QString::number(iteration + 1));
    }
    return d->store(userId, log, route);
}

// Like insertLog(), but the guids stay at their places while the contents move on. With guids a,
// b, c at 1, 2, 3 and a log put at 2, b holds the new log, c holds the old 2, and the old 3 gets a
// new guid at 4. Returns the guid under which the given log now stands, here b.
QString WorkoutEndpoints::resendLogsFrom(const QString &userId, const QVariantMap &log, const QByteArray &route)
{
    QMutexLocker lock(&d->mutex);
    const QString name = log.value(QStringLiteral("workoutName")).toString();
    const int place = log.value(QStringLiteral("iteration")).toInt();
    QList<StoredLog> &held = d->logs[userId];
    // The runs from that place on, by place.
    QList<qsizetype> from;
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (held[i].listed.value(QStringLiteral("workoutName")).toString() == name
            && held[i].listed.value(QStringLiteral("iteration")).toInt() >= place)
            from << i;
    }
    // The list is in upload order, which need not be the order of the iterations, and the contents
    // have to be handed on from place to place.
    std::sort(from.begin(), from.end(), [&](qsizetype a, qsizetype b) {
        return held[a].listed.value(QStringLiteral("iteration")).toInt()
               < held[b].listed.value(QStringLiteral("iteration")).toInt();
    });
    // The content still looking for a place. This method does not go through store(), so it sets
    // hasGpsData itself.
    StoredLog moving{log, route};
    moving.listed.insert(QStringLiteral("hasGpsData"), route.isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
    QString taken;
    int at = place;
    for (qsizetype i : std::as_const(from)) {
        StoredLog &slot = held[i];
        // Copied before the slot is overwritten; it is the content for the next place.
        StoredLog next = slot;
        const QVariant guid = slot.listed.value(QStringLiteral("guid"));
        slot = moving;
        slot.listed.insert(QStringLiteral("guid"), guid);
        slot.listed.insert(QStringLiteral("iteration"), QString::number(at++));
        // Only the first slot takes the given log, so only its guid is the one to return.
        if (taken.isEmpty())
            taken = guid.toString();
        moving = next;
    }
    // The last content pushed out has no slot left and becomes a new entry. When no log stood at
    // or after the place, this is the given log itself, still with its own iteration.
    moving.listed.insert(QStringLiteral("guid"), d->newGuid());
    moving.listed.insert(QStringLiteral("iteration"), QString::number(at));
    held << moving;
    return taken.isEmpty() ? moving.listed.value(QStringLiteral("guid")).toString() : taken;
}

// Later logs of the same workout move up a place. Returns false when the user holds no log with
// that guid.
bool WorkoutEndpoints::removeLog(const QString &userId, const QString &guid)
{
    QMutexLocker lock(&d->mutex);
    const qsizetype before = d->logs.value(userId).size();
    d->remove(userId, [&](const StoredLog &log) { return log.listed.value(QStringLiteral("guid")).toString() == guid; });
    return d->logs.value(userId).size() != before;
}

// The listing goes on to claim GPS data while the download fails with `status`. An unknown guid
// changes nothing.
void WorkoutEndpoints::serveNoRoute(const QString &userId, const QString &guid, int status)
{
    QMutexLocker lock(&d->mutex);
    for (StoredLog &log : d->logs[userId]) {
        if (log.listed.value(QStringLiteral("guid")).toString() == guid) {
            log.listed.insert(QStringLiteral("hasGpsData"), QStringLiteral("1"));
            log.route.clear();
            log.noRouteStatus = status;
        }
    }
}

QVariantList WorkoutEndpoints::logsOf(const QString &userId) const
{
    QMutexLocker lock(&d->mutex);
    QVariantList list;
    for (const StoredLog &log : d->logs.value(userId))
        list << log.listed;
    return list;
}

// Includes uploads that were refused for missing fields or an unreadable date, as they are
// recorded before those checks.
QList<WorkoutEndpoints::Upload> WorkoutEndpoints::uploadsOf(const QString &userId) const
{
    QMutexLocker lock(&d->mutex);
    return d->uploads.value(userId);
}

// Empty both for an unknown guid and for a log without a route.
QByteArray WorkoutEndpoints::routeOf(const QString &userId, const QString &guid) const
{
    QMutexLocker lock(&d->mutex);
    for (const StoredLog &log : d->logs.value(userId)) {
        if (log.listed.value(QStringLiteral("guid")).toString() == guid)
            return log.route;
    }
    return {};
}

// Replaces what was there. The guid need not be held yet, but requests for its high fives are
// refused until some log has it.
void WorkoutEndpoints::seedHighFives(const QString &guid, const QVariantList &highFives)
{
    QMutexLocker lock(&d->mutex);
    d->highFives[guid] = highFives;
}

QVariantList WorkoutEndpoints::commentsOf(const QString &guid) const
{
    QMutexLocker lock(&d->mutex);
    return d->comments.value(guid);
}

std::optional<ScriptedAnswer> WorkoutEndpoints::answerFor(State &state, const RecordedRequest &request)
{
    // The position in this list is the request's kind, and the numbers below rely on it: a new
    // path belongs at the end, or the cases have to be renumbered.
    static const QStringList kPaths{
        QStringLiteral("/fitness/saveEnduranceWorkout"),          QStringLiteral("/fitness/getEnduranceWorkoutsForUsers"),
        QStringLiteral("/fitness/getBinaryRouteData"),            QStringLiteral("/fitness/deleteAllEnduranceWorkouts"),
        QStringLiteral("/fitness/deleteEnduranceWorkoutsForName"), QStringLiteral("/fitness/deleteEnduranceWorkout"),
        QStringLiteral("/fitness/deleteEnduranceWorkoutsByGuid"),  QStringLiteral("/fitness/getWorkoutHighFives"),
        QStringLiteral("/fitness/getWorkoutComments"),            QStringLiteral("/fitness/postWorkoutComment"),
    };
    const qsizetype kind = kPaths.indexOf(request.path);
    if (kind < 0)
        return std::nullopt;
    if (request.method != QStringLiteral("POST"))
        return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false}}, 405);

    QMutexLocker lock(&state.mutex);
    const QString authorization = request.header(QStringLiteral("authorization"));
    // A missing header, no lookup function and an unknown value all end in the same 401.
    const std::optional<QString> user =
        authorization.isEmpty() || !state.userFor ? std::nullopt : state.userFor(authorization);
    if (!user) {
        return ScriptedAnswer::json(QVariantMap{{QStringLiteral("success"), false},
                                                {QStringLiteral("errorString"), QStringLiteral("Unauthorized")}},
                                    401);
    }
    // Creates an empty list for a user seen for the first time, who then gets an empty listing and
    // not an error.
    QList<StoredLog> &held = state.logs[*user];

    if (kind == 0) {
        const auto parts = parseMultipart(request.header(QStringLiteral("content-type")), request.body);
        if (!parts)
            return refused(QStringLiteral("Expected a multipart form"));
        Upload upload;
        bool hasRoutePart = false;
        for (const MultipartPart &part : *parts) {
            // The route counts only as a file part. It may be empty: the upload is then accepted,
            // and the log is listed with hasGpsData "0".
            if (part.name == QStringLiteral("gpsData") && !part.fileName.isEmpty()) {
                hasRoutePart = true;
                upload.fileName = part.fileName;
                upload.route = part.data;
            } else if (part.fileName.isEmpty()) {
                upload.fields.insert(part.name, QString::fromUtf8(part.data));
            }
        }
        // Recorded before the checks, so a test can look at a refused upload as well.
        state.uploads[*user] << upload;
        if (!hasRoutePart || upload.fields.value(QStringLiteral("appName")).isEmpty()
            || upload.fields.value(QStringLiteral("apiVersion")) != QStringLiteral("3")
            || upload.fields.value(QStringLiteral("workoutName")).isEmpty()
            || upload.fields.value(QStringLiteral("iteration")).isEmpty())
            return refused(QStringLiteral("Missing fields"));
        const QString date = listDateFromUploadDate(upload.fields.value(QStringLiteral("completionDate")));
        if (date.isEmpty())
            return refused(QStringLiteral("Unreadable completionDate"));
        QVariantMap listed;
        // A field the client left out stays out of the listing, and is not added as empty text.
        for (const QString &field : kListedFields) {
            if (upload.fields.contains(field))
                listed.insert(field, upload.fields.value(field));
        }
        listed.insert(QStringLiteral("completionDate"), date);
        // Sending the same name and iteration again gives back the same guid, so a repeated upload
        // makes no second log.
        const QString guid = state.store(*user, listed, upload.route);
        return succeeded({{QStringLiteral("saveEnduranceWorkout"), QVariantMap{{QStringLiteral("workoutGuid"), guid}}}});
    }

    const QVariantMap body = platform::Json::parse(request.body).value_or(QVariant()).toMap();
    if (body.value(QStringLiteral("appName")).toString().isEmpty())
        return refused(QStringLiteral("Missing appName"));
    const QString name = body.value(QStringLiteral("workoutName")).toString();
    const QString guid = body.value(QStringLiteral("guid")).toString();

    switch (kind) {
    case 1: {
        // Lists the logs of the signed-in user only, whatever users the body names. The result key
        // appears twice, one inside the other.
        QVariantList list;
        for (const StoredLog &log : held)
            list << log.listed;
        const QVariantMap entry{{QStringLiteral("enduranceWorkouts"), list}};
        return succeeded({{QStringLiteral("enduranceWorkoutsForUsers"),
                           QVariantMap{{QStringLiteral("enduranceWorkoutsForUsers"), QVariantList{entry}}}}});
    }
    case 2: {
        // Has to be built the same way as in keyOf().
        const QString key = name + QLatin1Char('\n') + body.value(QStringLiteral("iteration")).toString();
        for (const StoredLog &log : held) {
            // A 404 set by serveNoRoute() gets the same answer as a log that is not there; any
            // other status set there is sent with an empty body.
            if (keyOf(log.listed) == key && log.noRouteStatus == 404)
                break;
            if (keyOf(log.listed) == key && log.noRouteStatus != 0)
                return ScriptedAnswer::text(QByteArray(), log.noRouteStatus, QStringLiteral("application/octet-stream"));
            // A log without a route falls through to the 404 below.
            if (keyOf(log.listed) == key && !log.route.isEmpty())
                return ScriptedAnswer::text(log.route, 200, QStringLiteral("application/octet-stream"));
        }
        return ScriptedAnswer::text("no route", 404);
    }
    case 3:
        // High fives and comments stay in their maps, but are refused below as long as no log has
        // their guid.
        held.clear();
        return succeeded();
    case 4:
        // Needs no renumbering, since all logs of the workout go.
        held.removeIf([&](const StoredLog &log) { return log.listed.value(QStringLiteral("workoutName")) == name; });
        return succeeded();
    case 5: {
        const QString key = name + QLatin1Char('\n') + body.value(QStringLiteral("iteration")).toString();
        // The later logs move up at once: deleting iteration 2 twice removes the old 2 and then
        // the old 3.
        state.remove(*user, [&](const StoredLog &log) { return keyOf(log.listed) == key; });
        return succeeded();
    }
    case 6: {
        // The body has a list of objects, each with a "guid". Guids the user does not hold are
        // passed over, and the answer is still a success.
        QStringList guids;
        for (const QVariant &item : body.value(QStringLiteral("guids")).toList())
            guids << item.toMap().value(QStringLiteral("guid")).toString();
        if (guids.isEmpty())
            return refused(QStringLiteral("guids is required"));
        state.remove(*user, [&](const StoredLog &log) {
            return guids.contains(log.listed.value(QStringLiteral("guid")).toString());
        });
        return succeeded();
    }
    // The kinds from 7 on go on below, where they share the check of the guid.
    default:
        break;
    }

    if (!state.holdsGuid(guid))
        return refused(QStringLiteral("No such workout"));
    // With no high fives the answer still has the key, with an empty list.
    if (kind == 7)
        return succeeded({{QStringLiteral("highFives"), state.highFives.value(guid)}});
    if (kind == 8)
        return succeeded({{QStringLiteral("comments"), state.comments.value(guid)}});
    const QString message = body.value(QStringLiteral("message")).toString();
    if (message.isEmpty())
        return refused(QStringLiteral("message is required"));
    // Stored under the guid alone, so all users' comments on a log are in one list, each with the
    // id of its writer.
    state.comments[guid] << QVariantMap{{QStringLiteral("message"), message}, {QStringLiteral("user"), *user}};
    return succeeded({{QStringLiteral("comment"), state.comments[guid].last()}});
}

} // namespace kova::test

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

// The workout requests of the mobile API, simulated and stateful, for the
// user each request's Authorization value acts for (no user: 401, so the
// client refreshes its token):
// - "/fitness/saveEnduranceWorkout" (multipart, route in the part
//   "gpsData"): stores the log; a log is known by (workoutName, iteration),
//   so an upload of a held pair replaces it and keeps its guid. The
//   iteration is the log's place among its workout's logs: a delete moves
//   the later logs of that workout up a place. Answers
//   results.saveEnduranceWorkout.workoutGuid. Every upload is recorded.
// - "/fitness/getEnduranceWorkoutsForUsers": the user's logs at
//   results.enduranceWorkoutsForUsers.enduranceWorkoutsForUsers[0]
//   .enduranceWorkouts, in the download form ("completionDate" as
//   "eee MMM dd HH:mm:ss zzz yyyy" in UTC, "guid", "hasGpsData").
// - "/fitness/getBinaryRouteData" (JSON body): the route bytes of
//   (workoutName, iteration), application/octet-stream; 404 for none
//   (or what serveNoRoute set).
// - "/fitness/deleteAllEnduranceWorkouts", "deleteEnduranceWorkoutsForName",
//   "deleteEnduranceWorkout" (name and iteration) and
//   "deleteEnduranceWorkoutsByGuid" ("guids": [{"guid"}]).
// - "/fitness/getWorkoutHighFives", "getWorkoutComments" and
//   "postWorkoutComment" of a held guid.
// Requests it does not serve go to the next handler. Thread-safe.
class WorkoutEndpoints
{
public:
    struct Upload
    {
        QMap<QString, QString> fields;
        QString fileName;
        QByteArray route;
    };

    WorkoutEndpoints();
    ~WorkoutEndpoints();
    WorkoutEndpoints(const WorkoutEndpoints &) = delete;
    WorkoutEndpoints &operator=(const WorkoutEndpoints &) = delete;

    std::optional<ScriptedAnswer> answer(const RecordedRequest &request);
    void install(LocalService &service, std::function<ScriptedAnswer(const RecordedRequest &)> next = {});
    void setUserForAuthorization(std::function<std::optional<QString>(const QString &authorization)> user);

    // A server log as the list answers it (download form; "guid" made when
    // missing) with its route; answers the guid. Its fields are listed as
    // given: a "completionDate" in another zone than UTC, or none, is listed
    // so, as another server of the user's other device may list it.
    QString seedLog(const QString &userId, const QVariantMap &log, const QByteArray &route = {});
    // What another device of the user does to the user's logs: puts a log
    // (download form with its "iteration"; "guid" made when missing) at its
    // place, moving the workout's logs from that place on down a place, as
    // a device that holds an earlier run sends them all again; and removes
    // the log of a guid, moving the later logs up a place. Answer the
    // guid, and whether a log went.
    QString insertLog(const QString &userId, const QVariantMap &log, const QByteArray &route = {});
    bool removeLog(const QString &userId, const QString &guid);
    // What another device does that holds a run ending before some runs of
    // its workout and sends its runs again by their places: the run lands
    // at its place over the run there, whose id it takes; each later run
    // of the workout lands a place down over the next one, taking that
    // one's id, and the last takes a new id. Routes (and routes never
    // served) go with their runs; high fives and comments stay with the
    // ids. Answers the id the run took.
    QString resendLogsFrom(const QString &userId, const QVariantMap &log, const QByteArray &route = {});
    // A route the server lists but never serves: the log of that guid keeps
    // "hasGpsData" "1" in the list, while its route download answers
    // `status` with no route bytes (404, or 200 with an empty body) every
    // time, until an upload replaces the log. The route it held goes.
    void serveNoRoute(const QString &userId, const QString &guid, int status);
    // The user's logs as the list answers them.
    QVariantList logsOf(const QString &userId) const;
    QList<Upload> uploadsOf(const QString &userId) const;
    // The route bytes the user's log of that guid holds (empty for none).
    QByteArray routeOf(const QString &userId, const QString &guid) const;
    // The user's high fives and comments of a guid (seeded or posted).
    void seedHighFives(const QString &guid, const QVariantList &highFives);
    QVariantList commentsOf(const QString &guid) const;

    // Converts an upload's "completionDate" ("yyyy-MM-dd HH:mm:ssZ") to the
    // list's form in UTC; empty when it does not read.
    static QString listDateFromUploadDate(const QString &uploadDate);

private:
    struct State;
    static std::optional<ScriptedAnswer> answerFor(State &state, const RecordedRequest &request);
    std::shared_ptr<State> d;
};

} // namespace kova::test

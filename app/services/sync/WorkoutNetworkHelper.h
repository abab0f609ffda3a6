#pragma once

#include "app/services/network/NetworkHelperBase.h"

#include <memory>
#include <optional>

class WorkoutLogRecord;

// The workout calls of the mobile web API: upload of one log with its
// route, the user's server logs, the route of one server log, the delete of
// all logs, and the comments and high fives of a synced log. POSTs by path
// through the client base ("appName", the signed-in user's authorization,
// one token refresh on a 401); answers on the main thread. Keeps no state
// between calls.
class WorkoutNetworkHelper : public NetworkHelperBase
{
public:
    static inline const QString kErrorDomain = QStringLiteral("kJournalDomain");
    // The service refused the request or its answer lacked what it must hold.
    static constexpr qint64 kServiceRefusal = 9999999;
    // Refused before sending: the log is not a completed one of the store.
    static constexpr qint64 kNotUploadable = 1;
    // The temporary route file of a log with a route could not be written.
    static constexpr qint64 kRouteNotWritten = 2;
    // "Clear history" is deleting the user's logs on the server, or a
    // delete of this log is on its way there.
    static constexpr qint64 kHistoryBeingCleared = 3;
    // An edit that waited on an upload is not sent: the user signed out.
    static constexpr qint64 kSignedOut = 4;
    // Sent outside a pass, the log would land on another run's place on
    // the server (or the list could not tell); the pass sends it.
    static constexpr qint64 kPlaceTaken = 5;
    // The log belongs to another account than the signed-in one.
    static constexpr qint64 kOtherAccount = 6;

    static inline const QString kUploadPath = QStringLiteral("/fitness/saveEnduranceWorkout");
    static inline const QString kListPath = QStringLiteral("/fitness/getEnduranceWorkoutsForUsers");
    static inline const QString kDeleteAllPath = QStringLiteral("/fitness/deleteAllEnduranceWorkouts");
    static inline const QString kRoutePath = QStringLiteral("/fitness/getBinaryRouteData");
    static inline const QString kHighFivesPath = QStringLiteral("/fitness/getWorkoutHighFives");
    static inline const QString kCommentsPath = QStringLiteral("/fitness/getWorkoutComments");
    static inline const QString kPostCommentPath = QStringLiteral("/fitness/postWorkoutComment");
    // Seconds without progress before a route download fails.
    static constexpr double kRouteTimeout = 30.0;

    using DataSuccess = std::function<void(const QByteArray &data)>;
    using LogPtr = std::shared_ptr<WorkoutLogRecord>;

    static platform::Error refusal();
    // A log of nobody's with a server id: synced before runs carried an
    // account, for an account the device cannot tell. It is the run of the
    // account whose list shows it (a pass gives it that account), and goes
    // up to no other.
    static bool syncedForAnAccountNotKnown(const WorkoutLogRecord &log);

    // Uploads a completed log with its route in the part "gpsData". Success
    // is an answer with "success" true: the log then takes the server's id
    // (none when the answer lacks it: a pass learns it from the list by the
    // log's copy), is marked uploaded and saved, the temporary route file
    // goes and the legacy data's last sync date is set; all of that only
    // while the log is still stored and unchanged since its form was built
    // (an edit meanwhile is sent by a later upload, at once when a caller
    // attached to this one while it was away). Anything else fails:
    // a refusal as kErrorDomain/kServiceRefusal, a log not completed as
    // kNotUploadable without a request, a route whose temporary file cannot
    // be written as kRouteNotWritten without a request, and any while "Clear
    // history" or a delete of the log has its server delete out as
    // kHistoryBeingCleared, and a log of another account than the signed-in
    // one as kOtherAccount without a request (a log of nobody's is given to
    // the signed-in account as it goes, unless it was synced for an account
    // the device cannot tell: syncedForAnAccountNotKnown). A log already on
    // its way is not sent again: the call hears that upload's outcome
    // (WorkoutUploadsInFlight).
    // With `place`, the log goes up as the run at that place of its
    // workout's server runs (the sync pass's plan chose it against a list)
    // instead of at the place the device counts it at.
    void syncWorkoutLog(const LogPtr &log, SuccessBlock success, FailureBlock failure,
                        std::optional<qint64> place = std::nullopt);
    // The screens' upload of one log, outside a pass (post-workout screen,
    // log pager): the server's list is asked for first, and the log goes up
    // only where WorkoutDayPlaces::mayGoUpAlone allows it; otherwise it
    // fails as kPlaceTaken and the log waits for the pass, which sets the
    // places right. When another account (or nobody) is signed in by the
    // time the list answers, it fails as kOtherAccount without sending: the
    // list was not the server's the upload would go to. A log already on
    // its way hears that upload's outcome.
    void syncWorkoutLogAtItsPlace(const LogPtr &log, SuccessBlock success, FailureBlock failure);
    void getEnduranceWorkoutsForUsersSuccess(SuccessBlock success, FailureBlock failure);
    void deleteAllWorkoutsSuccess(SuccessBlock success, FailureBlock failure);
    // The route bytes of one server log, through the platform client on a
    // session of its own (API host only, TLS 1.2 or later, nothing cached,
    // 30 s time-out on the platform clock). A status outside 200-299 fails.
    // Completes on the main thread.
    void getBinaryRouteData(const QString &appName, int apiVersion, const QString &workoutName,
                            const QString &iteration, DataSuccess success, FailureBlock failure);
    // Whether a route download failed as the server's answer that the
    // place holds no route (404).
    static bool isNoRoute(const platform::Error &error);
    void getWorkoutHighFives(const QString &guid, SuccessBlock success, FailureBlock failure);
    void getWorkoutComments(const QString &guid, SuccessBlock success, FailureBlock failure);
    void postWorkoutComments(const QString &guid, const QString &message, SuccessBlock success,
                             FailureBlock failure);

    // The upload's form fields; nullopt for a log that is not completed or
    // not in the store.
    static std::optional<QVariantMap> assembleSyncWorkoutLogParamDicFromWorkoutLog(const LogPtr &log);
    // The temporary route file of the log's upload (owner-only).
    static QString filePathWithWorkoutlog(const LogPtr &log);
    static bool composeOldBinaryDataWithWorkoutLog(const LogPtr &log);

private:
    struct Snapshot;
    // True when the log is still stored but changed since its form was built.
    static bool finishUpload(const LogPtr &log, const Snapshot &sent, const QVariant &answer);
};

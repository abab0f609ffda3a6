#pragma once

#include "app/services/account/WorkoutSynchronizer.h"
#include "app/services/sync/WorkoutDayPlaces.h"
#include "app/services/sync/WorkoutNetworkHelper.h"

#include <QVariantList>

#include <functional>
#include <memory>

class AppData;
class UserData;
class WorkoutLogRecord;

// Brings the signed-in user's workout logs on the device and on the server
// together. A pass lists the server's logs, asks before importing those the
// device lacks, imports them with their routes, then uploads every
// completed log not yet uploaded.
//
// One pass runs at a time in the whole app: the application delegate's and
// the sign-in manager's sync objects share one guard, held from the list
// request until the prompt is answered and every upload has reported. A
// server log that matches a completed log still waiting for upload (same
// plan workout, end second and elapsed seconds) is that log, whose upload
// answer was lost: it takes the server's id and is not imported; it counts
// as uploaded when the server's copy holds its current fields, and is sent
// again (under that id) when it was edited since. A log marked uploaded
// whose server copy is gone (a delete whose answer was lost), or whose id
// the server keeps for another run, is sent again.
//
// A pass belongs to the account signed in when it starts: it sends,
// deletes and imports only that account's logs (and nobody's, which it
// gives to that account; see WorkoutLogAccounts), and ends without sending
// anything once another account (or nobody) is signed in, and without an
// alert: its failures are no sync problem of whoever is signed in then.
// Its prompt and alerts are shown by the screens (AlertPresenter).
// Main thread only.
class SyncWorkoutHelper : public WorkoutSynchronizer,
                          public std::enable_shared_from_this<SyncWorkoutHelper>
{
public:
    static inline const QString kWorkoutsChangedNotification = QStringLiteral("NOTIF_WorkoutsChanged");
    static inline const QString kPromptTitle = QStringLiteral("Sync workouts?");
    static inline const QString kPromptMessage = QStringLiteral(
        "Hey, we've found some of your old workouts in the cloud that are not on your device.  Would you like "
        "to sync these workouts now?");
    static inline const QString kProblemTitle = QStringLiteral("Sync problem");
    static inline const QString kProblemMessage = QStringLiteral(
        "There was a problem syncing your workouts with the server.  We will attempt to sync your workouts again "
        "next time you launch the app.");
    // Added to the "Sync problem" message when a pass holds logs back.
    static inline const QString kHeldMessage = QStringLiteral(
        "Some of your workouts wait for workouts or routes in the cloud that are not on this device yet.");

    SyncWorkoutHelper();

    // The plan (names of the plan items, "app_name") and the legacy data
    // (route counter); the application delegate's when not set.
    std::shared_ptr<AppData> appData() const;
    void setAppData(std::shared_ptr<AppData> appData) { m_appData = std::move(appData); }
    std::shared_ptr<UserData> userData() const;
    void setUserData(std::shared_ptr<UserData> userData) { m_userData = std::move(userData); }
    // The web client of the current pass (made afresh by each pass).
    std::shared_ptr<WorkoutNetworkHelper> networkHelper() const { return m_networkHelper; }

    // Whether a pass of any sync object is running.
    static bool syncInProgress();

    // Starts a pass when online, signed in, no pass runs and no "Clear
    // history" waits for its server delete; returns at once.
    void synchWorkoutsToServer() override;
    // The import prompt's answer: 1 imports, 0 ("No thanks") does not;
    // both list the server again (the server may have changed while the
    // prompt was open) and go on to the uploads by that list; 1 imports
    // from it, unless a delete reported while it was on its way. While a
    // "Clear history" waits for the pass, 1 imports nothing.
    void importPromptAnswered(int buttonIndex);

    std::shared_ptr<WorkoutLogRecord> workoutAlreadyOnDevice(const QVariantMap &dictionary) const;
    // Creates the logs of `dictionaries` that the device lacks and whose
    // name is a plan item's, then posts kWorkoutsChangedNotification.
    void loadAllDownloadedWorkouts(const QVariantList &dictionaries);
    std::shared_ptr<WorkoutLogRecord> fillInUserWorkoutLogForWorkoutIndex(qint32 index, const QVariantMap &dictionary);
    // Uploads every completed log not yet uploaded; ends the pass once all
    // have reported, with the "Sync problem" alert when one failed (none
    // when another account signed in meanwhile).
    void uploadWorkoutsToServer();

    // The downloaded logs the prompt offers (importable ones only).
    QVariantList importableWorkouts() const { return m_importable; }

private:
    // Asks the server for its list; listArrived takes the answer.
    void requestList();
    void listArrived(const QVariant &answer);
    // "OK": imports the offered logs, uploads and synchronises badges.
    void importAccepted();
    void endPass();
    // Whether the signed-in account is no longer the pass's; ends the pass
    // then.
    bool endedByAccountChange();
    // Lists the server again when the list predates an upload or a delete
    // that answered since, then uploads.
    void listAgainBeforeUploads();
    // Deletes the server's copies that are one too many, then uploads.
    void deleteSurplusCopies(const QList<WorkoutDayPlaces::SurplusCopy> &surplus);
    // Marks for upload the uploaded logs whose server copy is gone.
    void resendLostCopies(const QVariantList &listed);
    // Gives lost-answer logs their server id; answers the server logs
    // that are not on the device and not such a log.
    QVariantList adoptLostUploads(const QVariantList &downloaded);
    // Whether a listed run is a copy of a completed log on the device.
    bool copiesLocalRun(const QVariantMap &listed) const;
    // Fetches again the routes of the listed runs with a route that the
    // device holds without one (or with one of no points, the server's
    // answer once, while the log waits for its upload); `then` runs once
    // all have reported. False when there is none to fetch (`then` does
    // not run).
    bool fetchMissingRoutes(const QVariantList &listed, std::function<void()> then);
    // The local log of the pass's account that `listed` copies, under
    // whatever id (or none).
    std::shared_ptr<WorkoutLogRecord> copiedRun(const QVariantMap &listed) const;
    // Asks for the route of `log` by the place `dictionary` lists its run
    // at; `done` runs once it came down or did not. A run that moved
    // meanwhile is asked for at its new place, `askingsLeft` times more.
    void downloadRoute(const std::shared_ptr<WorkoutLogRecord> &log, const QVariantMap &dictionary,
                       std::function<void()> done = {}, int askingsLeft = 2);

    std::shared_ptr<AppData> m_appData;
    std::shared_ptr<UserData> m_userData;
    std::shared_ptr<WorkoutNetworkHelper> m_networkHelper;
    // The account the current pass syncs.
    QString m_account;
    QVariantList m_importable;
    // The server's latest list in this pass, for the places of the uploads.
    QVariantList m_listed;
    bool m_listTaken = false;
    // Whether this pass has deleted the server's surplus copies once.
    bool m_surplusDeleted = false;
    // How many logs the pass's last round of uploads left to go after the
    // runs they displace (-1: no round yet).
    qsizetype m_afterMoves = -1;
    // Whether this pass has fetched the missing routes once.
    bool m_routesFetched = false;
    // KovaJournalAPIManager::deletesAnswered() when the list was asked for.
    quint64 m_listedAtDeletes = 0;
    // WorkoutUploadsInFlight::finished() when the list was asked for.
    quint64 m_listedAtUploads = 0;
    // Keeps this object alive while its prompt is open.
    std::shared_ptr<SyncWorkoutHelper> m_self;
};

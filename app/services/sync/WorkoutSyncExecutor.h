#pragma once

#include "app/services/sync/WorkoutRouteKeeper.h"
#include "app/services/sync/WorkoutSyncPlanner.h"

#include <QHash>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class AppData;
class UserData;
class WorkoutLogRecord;

// Applies the steps of one sync plan (WorkoutSyncPlanner) to the store and
// the server, one kind after another: the device's own steps (keep an id,
// move a made-up end), the deletes, the imports, the route downloads, then
// the uploads, each send tied to its run by the run's store key, never by a
// place alone.
//
// The server keeps a run by its place among its workout's runs and hands a
// place's id on to whatever run lands there, so a step acts only where the
// list shows the run it was planned for:
// - a delete goes by its id once a fresh list shows that id still on the
//   same run (id, date text, length);
// - a route is asked for by its run's place, and its answer taken only
//   when a list asked for after it shows the same run still at that place
//   and no delete of this device answered or is out since it was asked for;
// - an upload goes to its planned place only while the latest list still
//   shows its copy there (or that place free).
// A delete moves the later places of its workout: after one, nothing more
// of the plan is applied, and the pass lists and plans again. So does a
// step left out because its run moved.
//
// Main thread only; one run() at a time per executor.
class WorkoutSyncExecutor : public std::enable_shared_from_this<WorkoutSyncExecutor>
{
public:
    struct Outcome
    {
        // A delete landed (or may have): the places moved.
        bool placesMoved = false;
        // A step was left out because the list no longer shows its run as
        // planned (or a route answer could not be taken): a fresh plan says
        // what to do.
        bool unsettled = false;
        // An upload or a delete failed.
        bool failed = false;
        // The plan holds runs back (Hold steps).
        bool held = false;
        // Another account (or nobody) signed in: nothing more was sent.
        bool accountChanged = false;
        // Runs imported, routes kept and uploads that succeeded.
        qsizetype imported = 0;
        qsizetype routesKept = 0;
        qsizetype uploaded = 0;
        // The store keys of the runs that went up.
        QStringList uploadedRuns;
    };
    using Done = std::function<void(const Outcome &outcome)>;

    WorkoutSyncExecutor(QString account, std::shared_ptr<AppData> appData, std::shared_ptr<UserData> userData);

    // Applies `plan`, made on `listed` (read from the list answer's
    // `dictionaries`, in the same order); `done` once every step reported.
    void run(const WorkoutSyncPlanner::Plan &plan, const QList<WorkoutSyncPlanner::ListedRun> &listed,
             const QVariantList &dictionaries, Done done);

    // The latest list the executor read (the plan's when it read none).
    const QList<WorkoutSyncPlanner::ListedRun> &latestList() const { return m_latest; }

private:
    using Step = WorkoutSyncPlanner::Step;
    using LogPtr = std::shared_ptr<WorkoutLogRecord>;
    using Listed = std::function<void(const std::optional<QList<WorkoutSyncPlanner::ListedRun>> &list)>;

    void applyOnDevice(const Step &step);
    void deleteNext();
    void importAll();
    void fetchRoutes();
    void routesAnswered();
    void uploadAll();
    void uploadNext();
    void finish();

    // Lists the server; nullopt when the list failed, was refused, or
    // another account signed in meanwhile (then accountChanged is set).
    void listAgain(Listed then);
    bool accountChanged();
    LogPtr logOf(const QString &key) const;

    QString m_account;
    std::shared_ptr<AppData> m_appData;
    std::shared_ptr<UserData> m_userData;
    Done m_done;
    Outcome m_outcome;
    QList<WorkoutSyncPlanner::ListedRun> m_latest;
    // The list the plan was made on, and its answer's dictionaries.
    QList<WorkoutSyncPlanner::ListedRun> m_planned;
    QVariantList m_plannedDictionaries;
    QHash<QString, LogPtr> m_logs;
    QList<Step> m_deletes;
    QList<Step> m_imports;
    QList<Step> m_routes;
    QList<Step> m_uploads;

    // One route download: its step, and what came back.
    struct RouteAnswer
    {
        Step step;
        quint64 deletesAtSend = 0;
        WorkoutRouteKeeper::RouteFile file;
        bool answered = false;
        std::optional<QByteArray> data;
    };
    QList<RouteAnswer> m_routeAnswers;
    qsizetype m_routesOut = 0;
};

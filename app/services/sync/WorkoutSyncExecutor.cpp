#include "app/services/sync/WorkoutSyncExecutor.h"

#include "app/services/AppContext.h"
#include "app/services/EventLogger.h"
#include "app/services/Global.h"
#include "app/services/account/LoginManager.h"
#include "app/services/history/DBDataHelperManager.h"
#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/history/WorkoutLogUndated.h"
#include "app/services/plan/AppData.h"
#include "app/services/sync/HistoryReset.h"
#include "app/services/sync/KovaJournalAPIManager.h"
#include "app/services/sync/WorkoutLogCopies.h"
#include "app/services/sync/WorkoutNetworkHelper.h"
#include "app/services/sync/WorkoutRouteKeeper.h"
#include "app/services/sync/WorkoutSyncInputs.h"
#include "app/services/sync/WorkoutSyncListing.h"
#include "app/services/sync/WorkoutWireFormat.h"
#include "platform/dispatch/Clock.h"

#include <QtDebug>

#include <algorithm>

using WorkoutSyncPlanner::ListedRun;

namespace {

// The run a list holds at `place` of `workout`; nullptr for none.
const ListedRun *runAt(const QList<ListedRun> &list, qint32 workout, qint64 place)
{
    for (const ListedRun &run : list) {
        if (run.workoutIndex == workout && run.place == place)
            return &run;
    }
    return nullptr;
}

// Whether the list still shows `planned` where it was planned: the same
// run (id, date text, length) at the same place.
bool stillListed(const QList<ListedRun> &list, const ListedRun &planned)
{
    const ListedRun *now = runAt(list, planned.workoutIndex, planned.place);
    return now && WorkoutSyncPlanner::sameListedRun(*now, planned);
}

// Whether the list shows `planned` under its id, wherever it stands.
bool stillUnderItsId(const QList<ListedRun> &list, const ListedRun &planned)
{
    return std::any_of(list.cbegin(), list.cend(), [&](const ListedRun &run) {
        return WorkoutSyncPlanner::sameListedRun(run, planned);
    });
}

bool isStored(const WorkoutLogRecord &log)
{
    return !log.isDeleted() && log.managedObjectContext();
}

} // namespace

WorkoutSyncExecutor::WorkoutSyncExecutor(QString account, std::shared_ptr<AppData> appData,
                                         std::shared_ptr<UserData> userData)
    : m_account(std::move(account))
    , m_appData(appData ? std::move(appData) : AppContext::shared().appData())
    , m_userData(userData ? std::move(userData) : AppContext::shared().userData())
{
}

void WorkoutSyncExecutor::run(const WorkoutSyncPlanner::Plan &plan, const QList<ListedRun> &listed,
                              const QVariantList &dictionaries, Done done)
{
    m_done = std::move(done);
    m_outcome = {};
    m_planned = listed;
    m_latest = listed;
    m_plannedDictionaries = dictionaries;
    m_deletes.clear();
    m_imports.clear();
    m_routes.clear();
    m_uploads.clear();
    m_logs.clear();
    if (const auto store = WorkoutLogDBManager::sharedManager()) {
        for (const auto &log : store->getAllCompletedWorkoutLogs()) {
            if (log)
                m_logs.insert(WorkoutSyncInputs::keyOf(*log), log);
        }
    }
    for (const Step &step : plan.steps) {
        switch (step.kind) {
        case Step::Kind::KeepId:
        case Step::Kind::Replace:
            applyOnDevice(step);
            break;
        case Step::Kind::Delete:
            m_deletes << step;
            break;
        case Step::Kind::Import:
            m_imports << step;
            break;
        case Step::Kind::FetchRoute:
            m_routes << step;
            break;
        case Step::Kind::Upload:
            m_uploads << step;
            break;
        case Step::Kind::Hold:
            m_outcome.held = true;
            break;
        }
    }
    // The ids kept are written before anything is sent: a pass cut off
    // later resumes by them.
    WorkoutLogCopies::synchronize();
    deleteNext();
}

void WorkoutSyncExecutor::applyOnDevice(const Step &step)
{
    const LogPtr log = logOf(step.runKey);
    if (!log || !step.listed)
        return;
    if (step.kind == Step::Kind::Replace) {
        // A run without a readable date, moved between its listed
        // neighbours so that the device counts it where the server lists it.
        log->setWorkoutEndTime(double(step.endSecond));
        WorkoutLogDBManager::sharedManager()->saveWorkoutLog(log);
        return;
    }
    const QString guid = step.listed->guid;
    bool changed = false;
    if (log->workoutGuid() != guid) {
        log->setWorkoutGuid(guid);
        changed = true;
    }
    // A run of nobody's the account's list shows is the account's.
    if (!step.account.isEmpty() && WorkoutLogAccounts::accountOf(*log) != step.account)
        WorkoutLogAccounts::setAccount(*log, step.account);
    WorkoutLogCopies::idSeenOnCopy(*log, guid);
    if (changed)
        WorkoutLogDBManager::sharedManager()->saveWorkoutLog(log);
}

void WorkoutSyncExecutor::deleteNext()
{
    if (m_deletes.isEmpty()) {
        // A delete moved the later places of its workout: the rest of the
        // plan is planned again on the list after it.
        if (m_outcome.placesMoved || m_outcome.unsettled)
            finish();
        else
            importAll();
        return;
    }
    if (accountChanged()) {
        finish();
        return;
    }
    const Step step = m_deletes.takeFirst();
    auto self = shared_from_this();
    listAgain([self, step](const std::optional<QList<ListedRun>> &list) {
        if (!list) {
            self->finish();
            return;
        }
        if (!stillUnderItsId(*list, *step.listed)) {
            // Another device handed the id on to another run: a delete by
            // it now would take that run.
            qInfo("WorkoutSyncExecutor: %s names another run by now; its delete is planned again",
                  qPrintable(step.listed->guid));
            self->m_outcome.unsettled = true;
            self->deleteNext();
            return;
        }
        auto manager = std::make_shared<KovaJournalAPIManager>();
        manager->deleteSurplusCopy(step.listed->workoutIndex, step.listed->guid,
                                   [self, manager](const std::optional<platform::Error> &error, const QString &) {
                                       self->m_outcome.placesMoved = true;
                                       if (error)
                                           self->m_outcome.failed = true;
                                       self->deleteNext();
                                   });
    });
}

void WorkoutSyncExecutor::importAll()
{
    const auto store = WorkoutLogDBManager::sharedManager();
    for (const Step &step : std::as_const(m_imports)) {
        const ListedRun &listed = *step.listed;
        const auto found = std::find_if(m_planned.cbegin(), m_planned.cend(), [&](const ListedRun &run) {
            return WorkoutSyncPlanner::sameListedRun(run, listed) && run.place == listed.place;
        });
        const qsizetype at = found == m_planned.cend() ? -1 : std::distance(m_planned.cbegin(), found);
        if (at < 0 || at >= m_plannedDictionaries.size())
            continue;
        const QVariantMap dictionary = m_plannedDictionaries.at(at).toMap();
        auto log = DBDataHelperManager::sharedManager().newUserWorkoutLogWithIndex(listed.workoutIndex);
        if (!log)
            continue;
        log->setUploaded(false);
        log->setWorkoutEndTime(0);
        WorkoutWireFormat::fillLogFromDownload(*log, dictionary);
        store->saveObject(log);
        WorkoutLogAccounts::setAccount(*log, m_account);
        if (!listed.endSecond) {
            // Its end is made up on the next plan, between its listed
            // neighbours; the run has no date of its own.
            WorkoutLogCopies::importedWithoutDate(*log, listed.guid);
            WorkoutLogUndated::markUndated(*log);
        }
        WorkoutLogCopies::idSeenOnCopy(*log, listed.guid);
        const QString key = WorkoutSyncInputs::keyOf(*log);
        m_logs.insert(key, log);
        ++m_outcome.imported;
        if (listed.hasRoute) {
            Step route = step;
            route.kind = Step::Kind::FetchRoute;
            route.runKey = key;
            m_routes << route;
        }
    }
    WorkoutLogCopies::synchronize();
    fetchRoutes();
}

void WorkoutSyncExecutor::fetchRoutes()
{
    m_routeAnswers.clear();
    for (const Step &step : std::as_const(m_routes)) {
        if (logOf(step.runKey))
            m_routeAnswers << RouteAnswer{step, KovaJournalAPIManager::deletesAnswered(), {}, false, std::nullopt};
    }
    // Without the plan or the legacy data (route numbers) no route can be
    // asked for or kept: a later pass asks.
    if (m_routeAnswers.isEmpty() || !m_appData || !m_userData || accountChanged()) {
        uploadAll();
        return;
    }
    // Each download spends a route number; the legacy data is saved once
    // for them all, before any answer can use one.
    for (RouteAnswer &answer : m_routeAnswers)
        answer.file = WorkoutRouteKeeper::nextRouteFile(*m_userData);
    AppContext::shared().saveUserData();
    m_routesOut = m_routeAnswers.size();
    auto self = shared_from_this();
    const QString appName = m_appData->valueForKey(QStringLiteral("app_name"));
    for (qsizetype i = 0; i < m_routeAnswers.size(); ++i) {
        const ListedRun &listed = *m_routeAnswers.at(i).step.listed;
        const auto answered = [self, i](bool came, const std::optional<QByteArray> &data) {
            RouteAnswer &answer = self->m_routeAnswers[i];
            answer.answered = came;
            answer.data = data;
            if (--self->m_routesOut == 0)
                self->routesAnswered();
        };
        auto network = std::make_shared<WorkoutNetworkHelper>();
        network->getBinaryRouteData(
            appName, 3, WorkoutWireFormat::workoutNameForIndex(*m_appData, listed.workoutIndex),
            QString::number(listed.place),
            [network, answered](const QByteArray &data) { answered(true, data); },
            [network, answered](const platform::Error &error) {
                // A 404 is the server's word that the place holds no route;
                // anything else may go by, and a later plan asks again.
                answered(WorkoutNetworkHelper::isNoRoute(error), std::nullopt);
            });
    }
}

void WorkoutSyncExecutor::routesAnswered()
{
    const bool anyAnswered = std::any_of(m_routeAnswers.cbegin(), m_routeAnswers.cend(),
                                         [](const RouteAnswer &answer) { return answer.answered; });
    if (!anyAnswered) {
        uploadAll();
        return;
    }
    // Another device of the user may have moved the runs while the routes
    // came down: an answer is the run's only where a list asked for now
    // still shows the run at the place asked for.
    auto self = shared_from_this();
    listAgain([self](const std::optional<QList<ListedRun>> &list) {
        if (!list) {
            self->finish();
            return;
        }
        for (qsizetype i = 0; i < self->m_routeAnswers.size(); ++i) {
            const RouteAnswer &answer = self->m_routeAnswers.at(i);
            if (!answer.answered)
                continue;
            const LogPtr log = self->logOf(answer.step.runKey);
            // A delete of this device that answered, or is still out, since
            // the route was asked for moves places in ways the list cannot
            // show (an insert by another device and this delete cancel out).
            const bool deleteMeanwhile = answer.deletesAtSend != KovaJournalAPIManager::deletesAnswered()
                                         || (log && KovaJournalAPIManager::isDeletingOnServer(log.get()));
            if (!log || deleteMeanwhile || !stillListed(*list, *answer.step.listed)) {
                self->m_outcome.unsettled = true;
                continue;
            }
            WorkoutRouteKeeper::keepRoute(log, answer.data, answer.file);
            ++self->m_outcome.routesKept;
        }
        // The list just read is the uploads' too.
        self->uploadNext();
    });
}

void WorkoutSyncExecutor::uploadAll()
{
    if (m_uploads.isEmpty() || accountChanged()) {
        finish();
        return;
    }
    // Another device may have sent a run to a place an upload goes to
    // since the plan's list was read: the places are compared with a list
    // read now.
    auto self = shared_from_this();
    listAgain([self](const std::optional<QList<ListedRun>> &list) {
        if (!list)
            self->finish();
        else
            self->uploadNext();
    });
}

void WorkoutSyncExecutor::uploadNext()
{
    if (m_uploads.isEmpty() || accountChanged()) {
        finish();
        return;
    }
    const Step step = m_uploads.takeFirst();
    const LogPtr log = logOf(step.runKey);
    // A run whose server delete is out (or the history's) goes with it, or
    // waits for a later pass if the delete fails: sent now, it would land
    // after the delete and put the run back.
    if (!log || KovaJournalAPIManager::isDeletingOnServer(log.get()) || HistoryReset::isDeletingHistoryOnServer()) {
        uploadNext();
        return;
    }
    const qint32 workout = log->workoutIndex();
    // Its place as planned, on the latest list: over its own copy, or the
    // first free place after its workout's runs.
    const bool placeAsPlanned = step.listed ? stillListed(m_latest, *step.listed)
                                            : std::none_of(m_latest.cbegin(), m_latest.cend(), [&](const ListedRun &run) {
                                                  return run.workoutIndex == workout && run.place >= step.place;
                                              });
    if (!placeAsPlanned) {
        m_outcome.unsettled = true;
        uploadNext();
        return;
    }
    auto self = shared_from_this();
    auto network = std::make_shared<WorkoutNetworkHelper>();
    network->syncWorkoutLog(
        log,
        [self, network, key = step.runKey](const QVariant &) {
            AppContext::shared().saveUserData();
            ++self->m_outcome.uploaded;
            self->m_outcome.uploadedRuns << key;
            self->uploadNext();
        },
        [self, network](const platform::Error &error) {
            qWarning("WorkoutSyncExecutor: an upload failed: %s %lld %s", qPrintable(error.domain), qint64(error.code),
                     qPrintable(error.description));
            self->m_outcome.failed = true;
            EventLogger::logEvent(QStringLiteral("FAILED_TO_UPLOAD WORKOUT"),
                                  {{QStringLiteral("ERROR"), error.description},
                                   {QStringLiteral("DATE"), platform::Clock::current().currentDateTime()}});
            self->uploadNext();
        },
        step.place);
}

void WorkoutSyncExecutor::finish()
{
    WorkoutLogCopies::synchronize();
    m_routeAnswers.clear();
    if (auto done = std::move(m_done))
        done(m_outcome);
}

void WorkoutSyncExecutor::listAgain(Listed then)
{
    auto self = shared_from_this();
    auto network = std::make_shared<WorkoutNetworkHelper>();
    network->getEnduranceWorkoutsForUsersSuccess(
        [self, network, then](const QVariant &answer) {
            if (self->accountChanged() || !Global::isServiceSuccess(answer) || !self->m_appData) {
                then(std::nullopt);
                return;
            }
            self->m_latest = WorkoutSyncListing::read(WorkoutWireFormat::listedWorkoutsOf(answer),
                                                      WorkoutSyncListing::planIndexByName(*self->m_appData));
            then(self->m_latest);
        },
        [network, then](const platform::Error &) { then(std::nullopt); });
}

bool WorkoutSyncExecutor::accountChanged()
{
    if (LoginManager::sharedInstance().accountName() == m_account)
        return false;
    m_outcome.accountChanged = true;
    return true;
}

WorkoutSyncExecutor::LogPtr WorkoutSyncExecutor::logOf(const QString &key) const
{
    const LogPtr log = m_logs.value(key);
    return log && isStored(*log) ? log : nullptr;
}

#include "app/services/sync/SyncWorkoutHelper.h"

#include "app/services/Global.h"
#include "app/services/EventLogger.h"
#include "app/services/account/LoginManager.h"
#include "app/services/plan/AppData.h"
#include "app/services/history/DBDataHelperManager.h"
#include "app/services/sync/HistoryReset.h"
#include "app/services/history/GpsRoutePoint.h"
#include "app/services/history/LegacyRouteDocument.h"
#include "app/services/history/UserData.h"
#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/history/WorkoutLogUndated.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/badges/BadgeManager.h"
#include "app/services/network/AlertPresenter.h"
#include "app/services/sync/KovaJournalAPIManager.h"
#include "app/services/sync/SyncQuiet.h"
#include "app/services/sync/WorkoutDayPlaces.h"
#include "app/services/sync/WorkoutLogCopies.h"
#include "app/services/sync/WorkoutRouteCheck.h"
#include "app/services/sync/WorkoutRouteKeeper.h"
#include "app/services/sync/WorkoutUploadsInFlight.h"
#include "app/services/sync/WorkoutWireFormat.h"
#include "app/services/AppContext.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDir>
#include <QSet>
#include <QtDebug>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

bool g_passRunning = false;

// The "Sync problem" alert with its one "OK" button, shown by the screens.
void showProblem(const QString &message)
{
    if (!platform::Dispatch::isMainThread()) {
        platform::Dispatch::runOnMainThread([message] { showProblem(message); });
        return;
    }
    AlertPresenter::current()->presentAlert(SyncWorkoutHelper::kProblemTitle, message,
                                            {{QStringLiteral("OK"), AlertPresenter::Action::Style::Cancel, {}}});
}

// Logs whose route download is on its way: one download of a route at once.
QSet<const WorkoutLogRecord *> &routesComingDown()
{
    static QSet<const WorkoutLogRecord *> logs;
    return logs;
}

// A log kept with a route of no points: the server had none to give.
bool keptWithoutRoutePoints(const WorkoutLogRecord &log)
{
    const auto json = log.EntityByGpsRoute();
    return json && decodeRouteDocument(*json).value_or(QList<GpsRoutePoint>()).isEmpty();
}

// Whether an upload or a delete of a run of the plan index is on its way: a
// log of it held back by the pass goes with a later one, unasked.
bool dayIsBusy(qint32 index)
{
    const auto day = DBDataHelperManager::sharedManager().workoutDayArrayWithIndex(quint32(index));
    return std::any_of(day.cbegin(), day.cend(), [](const std::shared_ptr<WorkoutLogRecord> &log) {
        return WorkoutUploadsInFlight::shared().contains(log.get()) || KovaJournalAPIManager::isDeletingOnServer(log.get());
    });
}

QString textOf(const QVariantMap &dictionary, const char *key)
{
    const QVariant value = dictionary.value(QLatin1String(key));
    return value.isNull() ? QString() : value.toString();
}

// The whole seconds a listed run lasted.
qint64 elapsedSecondsOf(const QVariantMap &run)
{
    return qint64(std::trunc(run.value(QStringLiteral("elapsedTime")).toDouble() / 1000.0));
}

// The end second a listed run's date reads as.
std::optional<qint64> listedEndSecond(const QVariantMap &run)
{
    const auto end = WorkoutWireFormat::completionDateFromText(textOf(run, "completionDate"));
    return end ? std::optional<qint64>(end->toSecsSinceEpoch()) : std::nullopt;
}

// Whether the list holds the same run (its workout, its end, its length) at
// a lower place: a pass moved the run up a place and was cut off before the
// earlier run replaced the old copy. The lowest copy is the run's; the
// others are one too many. Two runs of a workout ending in one second are
// told apart by their lengths. A run whose date does not read is no copy of
// another (runs without a date would all be one).
bool copiesRunListedBelow(const QVariantList &listed, const QVariantMap &run)
{
    const qint64 place = textOf(run, "iteration").toLongLong();
    const auto end = listedEndSecond(run);
    if (!end)
        return false;
    return std::any_of(listed.cbegin(), listed.cend(), [&](const QVariant &item) {
        const QVariantMap other = item.toMap();
        return textOf(other, "workoutName") == textOf(run, "workoutName")
               && textOf(other, "iteration").toLongLong() < place
               && elapsedSecondsOf(other) == elapsedSecondsOf(run)
               && (textOf(other, "completionDate") == textOf(run, "completionDate") || listedEndSecond(other) == end);
    });
}

// The end second nearest `end`, strictly between `low` and `high` where
// they are known, in which no run of the plan index on the device ends:
// two runs ending in one second are one run to every comparison with a
// listed copy, and each would go up over the other's. `end` itself when it
// is free, or when the span has no free second.
double endNoOtherRunHolds(double end, qint32 index, std::optional<double> low, std::optional<double> high)
{
    QSet<qint64> taken;
    for (const auto &log : DBDataHelperManager::sharedManager().workoutDayArrayWithIndex(quint32(index)))
        taken.insert(WorkoutWireFormat::endSecond(log->workoutEndTime()));
    const qint64 second = WorkoutWireFormat::endSecond(end);
    if (!taken.contains(second))
        return end;
    const auto fits = [&](qint64 candidate) {
        return !taken.contains(candidate) && (!low || double(candidate) > *low) && (!high || double(candidate) < *high);
    };
    for (qint64 step = 1; step <= taken.size(); ++step) {
        if (fits(second + step))
            return double(second + step);
        if (fits(second - step))
            return double(second - step);
    }
    return end;
}

// The end time of an imported run whose listed date does not read: between
// the ends of the nearest runs listed before and after it whose ends the
// device knows (their dates, or the device's logs under their ids), spread
// by place, so that the device counts it at the place the server lists it
// at and it holds no other run's place (nor its end second: see
// endNoOtherRunHolds). A second a place beyond the last known end (or
// before the first); its place in seconds after 1970 when no run of its
// workout tells.
double endTimeAtListedPlace(const QVariantList &listed, const QVariantMap &run, qint32 index)
{
    const QString name = textOf(run, "workoutName");
    const qint64 place = textOf(run, "iteration").toLongLong();
    const auto store = WorkoutLogDBManager::sharedManager();
    std::optional<std::pair<qint64, double>> before;   // place, end
    std::optional<std::pair<qint64, double>> after;
    for (const QVariant &item : listed) {
        const QVariantMap other = item.toMap();
        const qint64 otherPlace = textOf(other, "iteration").toLongLong();
        if (textOf(other, "workoutName") != name || otherPlace == place)
            continue;
        std::optional<double> end;
        if (const auto second = listedEndSecond(other))
            end = double(*second);
        else if (const auto log = store->workoutLogsByWorkoutByUuid(textOf(other, "guid")))
            end = log->workoutEndTime();
        if (!end)
            continue;
        if (otherPlace < place && (!before || otherPlace > before->first))
            before = std::pair{otherPlace, *end};
        else if (otherPlace > place && (!after || otherPlace < after->first))
            after = std::pair{otherPlace, *end};
    }
    const auto low = before ? std::optional<double>(before->second) : std::nullopt;
    const auto high = after ? std::optional<double>(after->second) : std::nullopt;
    if (before && after) {
        const double step = (after->second - before->second) / double(after->first - before->first);
        // Whole seconds where they fit.
        return endNoOtherRunHolds(step >= 1 ? before->second + std::floor(step) * double(place - before->first)
                                            : before->second + step * double(place - before->first),
                                  index, low, high);
    }
    if (before)
        return endNoOtherRunHolds(before->second + double(place - before->first), index, low, high);
    if (after)
        return endNoOtherRunHolds(after->second - double(after->first - place), index, low, high);
    return endNoOtherRunHolds(double(place), index, low, high);
}

} // namespace

SyncWorkoutHelper::SyncWorkoutHelper()
    : m_networkHelper(std::make_shared<WorkoutNetworkHelper>())
{
}

std::shared_ptr<AppData> SyncWorkoutHelper::appData() const
{
    return m_appData ? m_appData : AppContext::shared().appData();
}

std::shared_ptr<UserData> SyncWorkoutHelper::userData() const
{
    return m_userData ? m_userData : AppContext::shared().userData();
}

bool SyncWorkoutHelper::syncInProgress()
{
    return g_passRunning;
}

void SyncWorkoutHelper::synchWorkoutsToServer()
{
    if (!Global::isOnline() || !LoginManager::sharedInstance().isLoggedIn() || g_passRunning
        || HistoryReset::isClearingHistory())
        return;
    g_passRunning = true;
    m_surplusDeleted = false;
    m_afterMoves = -1;
    m_routesFetched = false;
    m_account = LoginManager::sharedInstance().accountName();
    // A client made now takes the app's current network source and token
    // refresh; one made with this object may predate them (the sign-in
    // manager makes its sync object before the network is set up).
    m_networkHelper = std::make_shared<WorkoutNetworkHelper>();
    requestList();
}

void SyncWorkoutHelper::requestList()
{
    m_listedAtDeletes = KovaJournalAPIManager::deletesAnswered();
    m_listedAtUploads = WorkoutUploadsInFlight::shared().finished();
    auto self = shared_from_this();
    m_networkHelper->getEnduranceWorkoutsForUsersSuccess(
        [self](const QVariant &answer) { self->listArrived(answer); },
        [self](const platform::Error &) {
            EventLogger::logEvent(QStringLiteral("FAILED_TO_SYNC"),
                                  {{QStringLiteral("ERROR"), QStringLiteral("Server did not respond")},
                                   {QStringLiteral("DATE"), platform::Clock::current().currentDateTime()}});
            self->endPass();
        });
}

void SyncWorkoutHelper::endPass()
{
    g_passRunning = false;
    SyncQuiet::check();
}

bool SyncWorkoutHelper::endedByAccountChange()
{
    if (LoginManager::sharedInstance().accountName() == m_account)
        return false;
    qInfo("SyncWorkoutHelper: the account changed during the pass; it ends without sending");
    endPass();
    return true;
}

void SyncWorkoutHelper::listArrived(const QVariant &answer)
{
    if (endedByAccountChange())
        return;
    if (!Global::isServiceSuccess(answer)) {
        EventLogger::logEvent(QStringLiteral("FAILED_TO_SYNC"), answer.toMap());
        endPass();
        return;
    }
    if (m_listedAtDeletes != KovaJournalAPIManager::deletesAnswered()) {
        // A delete answered while the list was on its way: the server may
        // have taken the list before the delete landed, and it would offer
        // the deleted run back. Ask again.
        requestList();
        return;
    }
    const QVariantList listed = WorkoutWireFormat::listedWorkoutsOf(answer);
    if (!m_routesFetched) {
        // Once a pass, before the rest: an imported run whose route did not
        // come down is held back from the uploads until it has.
        m_routesFetched = true;
        auto self = shared_from_this();
        // Another device may have moved runs meanwhile: the list is asked
        // for again.
        if (fetchMissingRoutes(listed, [self] { self->requestList(); }))
            return;
    }
    m_listed = listed;
    m_listTaken = true;
    resendLostCopies(listed);
    m_importable = adoptLostUploads(listed);
    if (m_importable.isEmpty()) {
        uploadWorkoutsToServer();
        return;
    }
    m_self = shared_from_this();
    // m_self keeps this sync until the prompt is answered.
    const auto answered = [this](int buttonIndex) { return [this, buttonIndex] { importPromptAnswered(buttonIndex); }; };
    AlertPresenter::current()->presentAlert(
        kPromptTitle, kPromptMessage,
        {{QStringLiteral("No thanks"), AlertPresenter::Action::Style::Cancel, answered(0)},
         {QStringLiteral("OK"), AlertPresenter::Action::Style::Default, answered(1)}});
}

QVariantList SyncWorkoutHelper::adoptLostUploads(const QVariantList &downloaded)
{
    const auto store = WorkoutLogDBManager::sharedManager();
    const auto plan = appData();
    QList<std::shared_ptr<WorkoutLogRecord>> pending;
    for (const auto &log : store->workoutLogsNotUploaded()) {
        if (log->workoutStatus() == 2 && WorkoutLogAccounts::belongsTo(*log, m_account))
            pending << log;
    }
    QVariantList importable;
    for (const QVariant &item : downloaded) {
        const QVariantMap dictionary = item.toMap();
        if (workoutAlreadyOnDevice(dictionary))
            continue;
        const qint32 index = WorkoutWireFormat::workoutIndexForName(*plan, textOf(dictionary, "workoutName"));
        if (index < 0)
            continue;   // no plan item of that name: never importable
        std::shared_ptr<WorkoutLogRecord> match;
        for (const auto &log : pending) {
            if (WorkoutWireFormat::isListedCopyOf(*plan, dictionary, *log)) {
                match = log;
                break;
            }
        }
        if (!match) {
            // A copy of a run the device keeps under another id (an upload
            // that landed on a place the device counts differently) is no
            // run to import: the places are set right before the uploads.
            if (!copiesLocalRun(dictionary) && !copiesRunListedBelow(downloaded, dictionary))
                importable << dictionary;
            continue;
        }
        pending.removeOne(match);
        // A log on its way learns its id from its own answer.
        if (WorkoutUploadsInFlight::shared().contains(match.get()))
            continue;
        // The server's copy is the one sent before the answer was lost; a
        // log edited since keeps waiting, to send the edit under this id.
        // A copy kept at another place than the device counts the log at
        // (an earlier run of its day deleted since) goes up again to the
        // log's own place; the old copy is then one too many and goes.
        match->setWorkoutGuid(textOf(dictionary, "guid"));
        const auto fields = WorkoutNetworkHelper::assembleSyncWorkoutLogParamDicFromWorkoutLog(match);
        match->setUploaded(fields && WorkoutWireFormat::listedCopyMatches(dictionary, *fields)
                           && textOf(dictionary, "iteration") == fields->value(QStringLiteral("iteration")).toString());
        store->saveWorkoutLog(match);
    }
    return importable;
}

bool SyncWorkoutHelper::copiesLocalRun(const QVariantMap &listed) const
{
    const auto plan = appData();
    const qint32 index = WorkoutWireFormat::workoutIndexForName(*plan, textOf(listed, "workoutName"));
    if (index < 0)
        return false;
    const auto day = WorkoutLogAccounts::completedRunsOf(quint32(index), m_account);
    return std::any_of(day.cbegin(), day.cend(), [&](const std::shared_ptr<WorkoutLogRecord> &log) {
        return WorkoutWireFormat::isListedCopyOf(*plan, listed, *log);
    });
}

void SyncWorkoutHelper::resendLostCopies(const QVariantList &listed)
{
    QHash<QString, QVariantMap> held;   // guid -> listed run
    for (const QVariant &item : listed)
        held.insert(textOf(item.toMap(), "guid"), item.toMap());
    const auto store = WorkoutLogDBManager::sharedManager();
    const auto plan = appData();
    for (const auto &log : store->getAllCompletedWorkoutLogs()) {
        const QString guid = log->workoutGuid();
        if (WorkoutUploadsInFlight::shared().contains(log.get()) || KovaJournalAPIManager::isDeletingOnServer(log.get()))
            continue;
        const QString owner = WorkoutLogAccounts::accountOf(*log);
        if (guid.isEmpty()) {
            // Synced with no id to look for (moved from the legacy archive, or
            // a save answered without one): its copy is any listed run that
            // copies it, whose id it learns unless another log holds it. With
            // none, a delete the user saw fail went through after all, and it
            // goes up again.
            const auto copy = std::find_if(listed.cbegin(), listed.cend(), [&](const QVariant &item) {
                return WorkoutWireFormat::isListedCopyOf(*plan, item.toMap(), *log);
            });
            if (log->uploaded() && owner == m_account && copy == listed.cend()) {
                log->setUploaded(false);
                store->saveWorkoutLog(log);
            } else if (log->uploaded() && owner == m_account) {
                const QString copyGuid = textOf(copy->toMap(), "guid");
                if (!copyGuid.isEmpty() && !store->workoutLogsByWorkoutByUuid(copyGuid)) {
                    log->setWorkoutGuid(copyGuid);
                    store->saveWorkoutLog(log);
                }
            }
            continue;
        }
        const auto found = held.constFind(guid);
        if (owner.isEmpty() && found != held.cend()) {
            // Synced before the device kept accounts: this account's
            // server lists it, so it is this account's.
            WorkoutLogAccounts::setAccount(*log, m_account);
        } else if (owner != m_account) {
            continue;   // another account's run (or one the device cannot place)
        }
        if (found != held.cend()) {
            if (WorkoutWireFormat::isListedCopyOf(*plan, *found, *log))
                continue;
            // The server keeps another run under this log's id (an old
            // upload landed at its place after it): that run is not this
            // log's copy. The log goes up again as new; the listed run is
            // another run.
            qWarning("SyncWorkoutHelper: the server keeps another run under the id %s; the log goes up again",
                     qPrintable(guid));
            log->setValue(QStringLiteral("workoutGuid"), QVariant());
            log->setUploaded(false);
            store->saveWorkoutLog(log);
            continue;
        }
        if (!log->uploaded())
            continue;
        // Gone from the server though the device keeps it: a delete the user
        // saw fail (its answer lost) went through after all. It goes up again
        // as new; without an id, a delete before that upload has answered
        // looks for its copy in the list.
        log->setValue(QStringLiteral("workoutGuid"), QVariant());
        log->setUploaded(false);
        store->saveWorkoutLog(log);
    }
}

void SyncWorkoutHelper::importPromptAnswered(int buttonIndex)
{
    auto self = std::move(m_self);
    if (endedByAccountChange())
        return;
    const bool accepted = buttonIndex == 1;
    // The prompt may have been open for long. The history may have been
    // reset meanwhile, an upload or a delete may have reported, and another
    // device of the user may have sent or deleted runs, moving the places
    // of the later ones: the list may hold what is gone, or an older copy
    // of a run than the server now has, and miss a run now sitting at the
    // place of a run waiting here (routes are fetched, and uploads sent,
    // by the places it shows). Whatever the answer, ask the server again,
    // also when "Clear history" or "Reset app" waits for this pass (it
    // imports nothing then, but the waiting runs still go up first).
    if (!Global::isOnline() || !LoginManager::sharedInstance().isLoggedIn()) {
        endPass();
        return;
    }
    m_networkHelper = std::make_shared<WorkoutNetworkHelper>();
    const quint64 deletesAnswered = KovaJournalAPIManager::deletesAnswered();
    m_listedAtDeletes = deletesAnswered;
    m_listedAtUploads = WorkoutUploadsInFlight::shared().finished();
    m_networkHelper->getEnduranceWorkoutsForUsersSuccess(
        [self, deletesAnswered, accepted](const QVariant &answer) {
            if (self->endedByAccountChange())
                return;
            if (!Global::isServiceSuccess(answer)) {
                EventLogger::logEvent(QStringLiteral("FAILED_TO_SYNC"), answer.toMap());
                self->endPass();
                return;
            }
            // The uploads compare their places with this list, whether or
            // not it imports: the counts taken when it was asked for are
            // its own.
            self->m_listed = WorkoutWireFormat::listedWorkoutsOf(answer);
            if (!accepted) {
                self->uploadWorkoutsToServer();
                return;
            }
            if (deletesAnswered != KovaJournalAPIManager::deletesAnswered()) {
                // The list may predate a delete: import nothing now; the
                // next pass offers what the server still holds.
                self->uploadWorkoutsToServer();
                return;
            }
            if (HistoryReset::isClearingHistory()) {
                // "Clear history" or "Reset app" was tapped while the list
                // was on its way and waits for this pass: it would miss a
                // run imported now.
                self->uploadWorkoutsToServer();
                return;
            }
            self->m_importable = self->adoptLostUploads(self->m_listed);
            self->importAccepted();
        },
        [self](const platform::Error &) { self->endPass(); });
}

void SyncWorkoutHelper::importAccepted()
{
    loadAllDownloadedWorkouts(m_importable);
    uploadWorkoutsToServer();
    BadgeManager::sharedInstance().syncBadgesWithServerComplete(
        [] { qInfo("SyncWorkoutlogComplete: Sync badges with server sucessfully"); },
        [](const platform::Error &error) {
            qInfo("SyncWorkoutlogComplete: Sync badges with server failed: %s", qPrintable(error.description));
        });
}

std::shared_ptr<WorkoutLogRecord> SyncWorkoutHelper::workoutAlreadyOnDevice(const QVariantMap &dictionary) const
{
    return WorkoutLogDBManager::sharedManager()->workoutLogsByWorkoutByUuid(textOf(dictionary, "guid"));
}

void SyncWorkoutHelper::loadAllDownloadedWorkouts(const QVariantList &dictionaries)
{
    const auto plan = appData();
    for (const QVariant &item : dictionaries) {
        const QVariantMap dictionary = item.toMap();
        if (workoutAlreadyOnDevice(dictionary))
            continue;
        const qint32 index = WorkoutWireFormat::workoutIndexForName(*plan, textOf(dictionary, "workoutName"));
        if (index >= 0)
            fillInUserWorkoutLogForWorkoutIndex(index, dictionary);
    }
    platform::NotificationCenter::defaultCenter().postNotification(kWorkoutsChangedNotification);
}

std::shared_ptr<WorkoutLogRecord> SyncWorkoutHelper::fillInUserWorkoutLogForWorkoutIndex(qint32 index,
                                                                                         const QVariantMap &dictionary)
{
    auto log = DBDataHelperManager::sharedManager().newUserWorkoutLogWithIndex(index);
    if (!log)
        return nullptr;
    log->setUploaded(false);
    log->setWorkoutEndTime(0);
    WorkoutWireFormat::fillLogFromDownload(*log, dictionary);
    if (!listedEndSecond(dictionary)) {
        // The date does not read (a zone the device does not know, or
        // none): the run takes its place by its neighbours'.
        log->setWorkoutEndTime(endTimeAtListedPlace(m_listed, dictionary, index));
        qInfo("SyncWorkoutHelper: the date of %s does not read; it is kept at its place %s",
              qPrintable(textOf(dictionary, "guid")), qPrintable(textOf(dictionary, "iteration")));
    }
    WorkoutLogDBManager::sharedManager()->saveObject(log);
    WorkoutLogAccounts::setAccount(*log, m_account);
    if (!listedEndSecond(dictionary)) {
        WorkoutLogCopies::importedWithoutDate(*log, textOf(dictionary, "guid"));
        WorkoutLogUndated::markUndated(*log);
    }
    // The list may hold the run at another place too (an upload of it
    // landed at a new place while its old copy stayed, and the run left the
    // device). Until a pass removes the copy one too many, a delete of the
    // log must take it along, or the deleted run is offered back.
    const QString guid = textOf(dictionary, "guid");
    const auto plan = appData();
    if (std::any_of(m_listed.cbegin(), m_listed.cend(), [&](const QVariant &item) {
            const QVariantMap other = item.toMap();
            return textOf(other, "guid") != guid && WorkoutWireFormat::isListedCopyOf(*plan, other, *log);
        }))
        WorkoutLogCopies::importedWithOtherCopies(*log);
    if (dictionary.value(QStringLiteral("hasGpsData")).toInt() == 1)
        downloadRoute(log, dictionary);
    return log;
}

bool SyncWorkoutHelper::fetchMissingRoutes(const QVariantList &listed, std::function<void()> then)
{
    const auto store = WorkoutLogDBManager::sharedManager();
    QList<std::pair<std::shared_ptr<WorkoutLogRecord>, QVariantMap>> missing;
    for (const QVariant &item : listed) {
        const QVariantMap dictionary = item.toMap();
        const QString guid = textOf(dictionary, "guid");
        if (guid.isEmpty() || dictionary.value(QStringLiteral("hasGpsData")).toInt() != 1)
            continue;
        // The log under the listed id only where the listed run is its copy:
        // another device may have handed the id on to another run, whose
        // route this log must not take.
        auto log = store->workoutLogsByWorkoutByUuid(guid);
        if (log && !WorkoutWireFormat::isListedCopyOf(*appData(), dictionary, *log))
            log = nullptr;
        if (!log)
            log = copiedRun(dictionary);
        // A run the server had no route of is asked again before its
        // upload: the server may serve one by now (another device sent the
        // run again), which the upload must not replace with none.
        if (log && (!WorkoutRouteKeeper::hasRoute(*log) || (!log->uploaded() && keptWithoutRoutePoints(*log)))
            && !routesComingDown().contains(log.get()))
            missing.append({log, dictionary});
    }
    if (missing.isEmpty())
        return false;
    auto outstanding = std::make_shared<qsizetype>(missing.size());
    for (const auto &[log, dictionary] : missing) {
        qInfo("SyncWorkoutHelper: fetching the route of %s again", qPrintable(log->workoutGuid()));
        downloadRoute(log, dictionary, [outstanding, then] {
            if (--*outstanding == 0 && then)
                then();
        });
    }
    return true;
}

std::shared_ptr<WorkoutLogRecord> SyncWorkoutHelper::copiedRun(const QVariantMap &listed) const
{
    // A run moved from the legacy archive has no id: the server knows it by
    // its place among its workout's runs. The device may count it at
    // another place (a run finished since ends before it): it is the run
    // the listed one copies, wherever it stands. So is a run whose id
    // another device handed on to another run while its own copy moved
    // under a new one.
    const auto plan = appData();
    const qint32 index = WorkoutWireFormat::workoutIndexForName(*plan, textOf(listed, "workoutName"));
    bool isPlace = false;
    textOf(listed, "iteration").toLongLong(&isPlace);
    if (index < 0 || !isPlace)
        return nullptr;
    const auto day = WorkoutLogAccounts::completedRunsOf(quint32(index), m_account);
    const auto log = std::find_if(day.cbegin(), day.cend(), [&](const std::shared_ptr<WorkoutLogRecord> &candidate) {
        return WorkoutWireFormat::isListedCopyOf(*plan, listed, *candidate);
    });
    return log == day.cend() ? nullptr : *log;
}

void SyncWorkoutHelper::downloadRoute(const std::shared_ptr<WorkoutLogRecord> &log, const QVariantMap &dictionary,
                                      std::function<void()> done, int askingsLeft)
{
    const auto file = WorkoutRouteKeeper::nextRouteFile(*userData());
    // The number is spent now: saved at once, so no later run hands it out
    // again even if this one ends before the archive is next written.
    AppContext::shared().saveUserData();
    // The server finds the route by the run's place, which a delete that
    // lands meanwhile moves: such an answer may be another run's route.
    const quint64 deletesAtSend = KovaJournalAPIManager::deletesAnswered();
    const WorkoutLogRecord *key = log.get();
    routesComingDown().insert(key);
    const auto finished = [key, done] {
        routesComingDown().remove(key);
        if (done)
            done();
    };
    // Another device of the user may move the run's place too: the answer
    // is taken once a list shows the run still there (WorkoutRouteCheck).
    // A run listed at another place by then is asked for there.
    auto self = shared_from_this();
    const auto answered = [self, log, dictionary, done, askingsLeft, file, deletesAtSend, key,
                           finished, account = m_account](const std::optional<QByteArray> &data) {
        if (log->isDeleted() || !log->managedObjectContext()
            || deletesAtSend != KovaJournalAPIManager::deletesAnswered()) {
            finished();
            return;
        }
        WorkoutRouteCheck::check(dictionary, account, [=](WorkoutRouteCheck::Verdict verdict, const QVariantMap &now) {
            // A delete of this device that answered, or is still out, since
            // the route was asked for moves places in ways the checking list
            // cannot show (another device's run put first, then this
            // device's delete: the run is back at the place asked for, but
            // the answer was another run's). The next pass asks again.
            if (log->isDeleted() || !log->managedObjectContext()
                || deletesAtSend != KovaJournalAPIManager::deletesAnswered()
                || KovaJournalAPIManager::isDeletingOnServer(log.get())) {
                finished();
                return;
            }
            if (verdict == WorkoutRouteCheck::Verdict::AskAgain && askingsLeft > 0) {
                qInfo("SyncWorkoutHelper: the run %s moved while its route came down; it is asked for again",
                      qPrintable(textOf(now, "guid")));
                routesComingDown().remove(key);
                self->downloadRoute(log, now, done, askingsLeft - 1);
                return;
            }
            if (verdict == WorkoutRouteCheck::Verdict::Take)
                WorkoutRouteKeeper::keepRoute(log, data, file);
            finished();
        });
    };
    m_networkHelper->getBinaryRouteData(
        appData()->valueForKey(QStringLiteral("app_name")), 3, textOf(dictionary, "workoutName"),
        textOf(dictionary, "iteration"),
        // Delivered on the main thread, where the store lives.
        [answered](const QByteArray &data) { answered(data); },
        [answered, finished](const platform::Error &error) {
            // A 404 is the server's word that the place holds no route;
            // anything else may go by, and the next pass asks again.
            if (WorkoutNetworkHelper::isNoRoute(error))
                answered(std::nullopt);
            else
                finished();
        });
}

void SyncWorkoutHelper::listAgainBeforeUploads()
{
    if (!Global::isOnline() || !LoginManager::sharedInstance().isLoggedIn()) {
        endPass();
        return;
    }
    m_listedAtDeletes = KovaJournalAPIManager::deletesAnswered();
    m_listedAtUploads = WorkoutUploadsInFlight::shared().finished();
    m_networkHelper = std::make_shared<WorkoutNetworkHelper>();
    auto self = shared_from_this();
    m_networkHelper->getEnduranceWorkoutsForUsersSuccess(
        [self](const QVariant &answer) {
            if (self->endedByAccountChange())
                return;
            if (!Global::isServiceSuccess(answer)) {
                EventLogger::logEvent(QStringLiteral("FAILED_TO_SYNC"), answer.toMap());
                self->endPass();
                return;
            }
            self->m_listed = WorkoutWireFormat::listedWorkoutsOf(answer);
            self->uploadWorkoutsToServer();
        },
        [self](const platform::Error &) { self->endPass(); });
}

void SyncWorkoutHelper::deleteSurplusCopies(const QList<WorkoutDayPlaces::SurplusCopy> &surplus)
{
    // Once a pass: a delete that fails leaves its copy for a later pass.
    // The uploads follow the answers, on a fresh list (the deletes moved
    // the later places of their workouts); meanwhile no upload of those
    // workouts starts anywhere in the app.
    m_surplusDeleted = true;
    auto outstanding = std::make_shared<qsizetype>(surplus.size());
    auto self = shared_from_this();
    for (const auto &copy : surplus) {
        qInfo("SyncWorkoutHelper: deleting the server's surplus copy %s of workout %d", qPrintable(copy.guid),
              copy.index);
        auto manager = std::make_shared<KovaJournalAPIManager>();
        manager->deleteSurplusCopy(copy.index, copy.guid,
                                   [self, manager, outstanding](const std::optional<platform::Error> &, const QString &) {
                                       if (--*outstanding == 0)
                                           self->uploadWorkoutsToServer();
                                   });
    }
}

void SyncWorkoutHelper::uploadWorkoutsToServer()
{
    if (g_passRunning && endedByAccountChange())
        return;
    // The places are compared with the list only while it is current: an
    // upload or a delete that answered since it was asked for may have
    // moved them. Then the server is listed again first. Uploads started
    // without a pass's list go as they are.
    if (m_listTaken
        && (m_listedAtUploads != WorkoutUploadsInFlight::shared().finished()
            || m_listedAtDeletes != KovaJournalAPIManager::deletesAnswered())) {
        listAgainBeforeUploads();
        return;
    }
    const auto alignment = m_listTaken ? WorkoutDayPlaces::align(*appData(), m_listed) : WorkoutDayPlaces::Alignment();
    const auto &held = alignment.held;
    if (m_listTaken && !m_surplusDeleted) {
        const auto surplus = WorkoutDayPlaces::surplusCopies(*appData(), m_listed);
        if (!surplus.isEmpty()) {
            deleteSurplusCopies(surplus);
            return;
        }
    }
    QList<std::shared_ptr<WorkoutLogRecord>> logs;
    bool heldBack = false;
    qsizetype afterMoves = 0;
    for (const auto &log : WorkoutLogDBManager::sharedManager()->workoutLogsNotUploaded()) {
        if (log->workoutStatus() != 2 || !WorkoutLogAccounts::belongsTo(*log, m_account)
            || WorkoutNetworkHelper::syncedForAnAccountNotKnown(*log))
            continue;
        if (held.contains(log.get())) {
            if (!dayIsBusy(log->workoutIndex()))
                heldBack = true;   // it waits for something only the server has
        } else if (alignment.afterMoves.contains(log.get())) {
            ++afterMoves;
        } else {
            logs << log;
        }
    }
    // Logs that go once the runs they displace landed at their new places:
    // another round follows, on a fresh list, while each round leaves fewer
    // (a round whose upload failed leaves them for a later pass).
    const bool anotherRound = afterMoves > 0 && (m_afterMoves < 0 || afterMoves < m_afterMoves);
    m_afterMoves = afterMoves;
    // The user hears of logs held back as of failed uploads: they wait.
    const QString problem = heldBack ? kProblemMessage + QStringLiteral("\n\n") + kHeldMessage : kProblemMessage;
    if (logs.isEmpty()) {
        if (heldBack)
            showProblem(problem);
        endPass();
        return;
    }
    struct Tally
    {
        qsizetype outstanding = 0;
        bool failed = false;
    };
    auto tally = std::make_shared<Tally>();
    tally->outstanding = logs.size();
    auto self = shared_from_this();
    const auto reported = [self, tally, heldBack, problem, anotherRound] {
        if (--tally->outstanding > 0)
            return;
        // Another account (or nobody) signed in while the uploads were out:
        // one refused for that (its 401 is not sent again with another
        // sign-in) failed for the pass's account, whose next pass sends it.
        // That is no sync problem of whoever is signed in now.
        if (self->endedByAccountChange())
            return;
        if (anotherRound && !tally->failed) {
            self->uploadWorkoutsToServer();
            return;
        }
        if (tally->failed || heldBack)
            showProblem(problem);
        self->endPass();
    };
    for (const auto &log : logs) {
        auto helper = std::make_shared<WorkoutNetworkHelper>();
        helper->syncWorkoutLog(
            log,
            [helper, reported](const QVariant &) {
                AppContext::shared().saveUserData();
                reported();
            },
            [helper, tally, reported](const platform::Error &error) {
                tally->failed = true;
                EventLogger::logEvent(QStringLiteral("FAILED_TO_UPLOAD WORKOUT"),
                                      {{QStringLiteral("ERROR"), error.description},
                                       {QStringLiteral("DATE"), platform::Clock::current().currentDateTime()}});
                reported();
            });
    }
}

#include "app/services/sync/KovaJournalAPIManager.h"

#include "app/services/Global.h"
#include "app/services/history/DBDataHelperManager.h"
#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/sync/WorkoutLogCopies.h"
#include "app/services/sync/WorkoutNetworkHelper.h"
#include "app/services/sync/WorkoutUploadsInFlight.h"
#include "app/services/sync/WorkoutWireFormat.h"
#include "app/services/AppContext.h"
#include "platform/dispatch/Dispatch.h"

#include <QHash>

#include <algorithm>

KovaJournalAPIManager::KovaJournalAPIManager()
    : m_networkHelper(std::make_shared<JournalNetworkHelper>())
{
}

namespace {

// The logs of a row: a plan-day row stands for every completed log of its
// index.
QList<std::shared_ptr<WorkoutLogRecord>> logsOf(const KovaJournalAPIManager::Row &row)
{
    if (row.count == 0)
        return row.log ? QList<std::shared_ptr<WorkoutLogRecord>>{row.log} : QList<std::shared_ptr<WorkoutLogRecord>>{};
    return DBDataHelperManager::sharedManager().workoutDayArrayWithIndex(quint32(row.index));
}

// Plan indexes with a server delete on its way, each with its count.
QHash<qint32, int> &deletesOut()
{
    static QHash<qint32, int> indexes;
    return indexes;
}

quint64 &answeredDeletes()
{
    static quint64 count = 0;
    return count;
}

// Takes one off `index`'s count; at none, the index goes.
void countDown(QHash<qint32, int> &counts, qint32 index)
{
    if (--counts[index] <= 0)
        counts.remove(index);
}

// Of those, the deletes by place on their way, per plan index.
QHash<qint32, int> &deletesByPlaceOut()
{
    static QHash<qint32, int> indexes;
    return indexes;
}

// Deletes waiting, per plan index, for the deletes of that index on their
// way: a delete by place, for any of those (each moves the places of the
// later runs); any delete, for a delete by place (landing under it, it would
// move the place that delete takes).
QHash<qint32, QList<std::function<void()>>> &deletesWaiting()
{
    static QHash<qint32, QList<std::function<void()>>> waiting;
    return waiting;
}

// Once the last delete of `index` on its way has answered and its caller has
// removed its logs, the next delete waiting for that index goes.
void sendNextWaitingDelete(qint32 index)
{
    platform::Dispatch::runOnMainThread([index] {
        if (deletesOut().contains(index))
            return;
        auto found = deletesWaiting().find(index);
        if (found == deletesWaiting().end())
            return;
        const std::function<void()> next = found->takeFirst();
        if (found->isEmpty())
            deletesWaiting().erase(found);
        next();
    });
}

// The answer blocks of a server delete of runs of `index`, counted out now:
// an upload of a run of that index waits until the delete has answered.
std::pair<NetworkHelperBase::SuccessBlock, NetworkHelperBase::FailureBlock>
countedAnswers(qint32 index, KovaJournalAPIManager::Completion completion)
{
    const QString action = QStringLiteral("delete workout");
    ++deletesOut()[index];
    // The runs after those it takes move up a place on the server.
    if (const auto store = WorkoutLogDBManager::sharedManager()) {
        for (const auto &log : store->workoutLogsByWorkoutIndex(quint32(index)))
            WorkoutLogCopies::placeMayHaveMoved(*log);
    }
    // Taken off before the completion runs, which removes the logs.
    const auto done = [index] {
        countDown(deletesOut(), index);
        ++answeredDeletes();
    };
    auto onAnswer = [index, completion, action, done](const QVariant &answer) {
        done();
        if (completion) {
            if (Global::isServiceSuccess(answer))
                completion(std::nullopt, QString());
            else
                completion(WorkoutNetworkHelper::refusal(), action);
        }
        sendNextWaitingDelete(index);
    };
    auto onFailure = [index, completion, action, done](const platform::Error &error) {
        done();
        if (completion)
            completion(error, action);
        sendNextWaitingDelete(index);
    };
    return {onAnswer, onFailure};
}

} // namespace

quint64 KovaJournalAPIManager::deletesAnswered()
{
    return answeredDeletes();
}

bool KovaJournalAPIManager::isDeletingOnServer(const WorkoutLogRecord *log)
{
    return log && deletesOut().contains(log->workoutIndex());
}

namespace {

// What a delete with nothing to send answers: done.
QVariant nothingToDelete()
{
    return QVariantMap{{QStringLiteral("success"), true}};
}

// A delete with nothing to send answers as done, never inside its call.
void answerDoneLater(const NetworkHelperBase::SuccessBlock &onAnswer)
{
    platform::Dispatch::runOnMainThread([onAnswer] { onAnswer(nothingToDelete()); });
}

platform::Error accountChanged()
{
    return platform::Error::make(WorkoutNetworkHelper::kErrorDomain, WorkoutNetworkHelper::kOtherAccount,
                                 QStringLiteral("Another account signed in."));
}

void deleteEach(const std::shared_ptr<JournalNetworkHelper> &journal, const std::shared_ptr<WorkoutLogRecord> &log,
                QStringList guids, const QString &account, NetworkHelperBase::SuccessBlock onAnswer,
                NetworkHelperBase::FailureBlock onFailure);

// A copy of `log` went and another stays, which may be older than the log:
// kept on the device (its delete failed), the log goes up again with the
// next pass, over that copy.
void sendAgainWithTheNextPass(const std::shared_ptr<WorkoutLogRecord> &log)
{
    const auto store = WorkoutLogDBManager::sharedManager();
    if (!store || !log || log->isDeleted() || !log->managedObjectContext())
        return;
    log->setUploaded(false);
    store->saveWorkoutLog(log);
}

// The answer block of a delete of a copy of `log` that the deletes of its
// copies under `guids` follow: with none left, `onAnswer` itself; otherwise
// a refusal ends there and a success goes on to the next.
NetworkHelperBase::SuccessBlock thenDeleteEach(const std::shared_ptr<JournalNetworkHelper> &journal,
                                               const std::shared_ptr<WorkoutLogRecord> &log, const QStringList &guids,
                                               const QString &account, NetworkHelperBase::SuccessBlock onAnswer,
                                               NetworkHelperBase::FailureBlock onFailure)
{
    if (guids.isEmpty())
        return onAnswer;
    return [journal, log, guids, account, onAnswer, onFailure](const QVariant &answer) {
        if (!Global::isServiceSuccess(answer)) {
            onAnswer(answer);   // the refusal
            return;
        }
        deleteEach(
            journal, log, guids, account,
            [log, onAnswer](const QVariant &next) {
                if (!Global::isServiceSuccess(next))
                    sendAgainWithTheNextPass(log);
                onAnswer(next);
            },
            [log, onFailure](const platform::Error &error) {
                sendAgainWithTheNextPass(log);
                onFailure(error);
            });
    };
}

// Deletes the copies of `log` under `guids` one at a time, each by its id,
// while `account` stays signed in (another account's token would delete
// nothing of its runs); the last answer (or the first refusal or failure)
// is the delete's.
void deleteEach(const std::shared_ptr<JournalNetworkHelper> &journal, const std::shared_ptr<WorkoutLogRecord> &log,
                QStringList guids, const QString &account, NetworkHelperBase::SuccessBlock onAnswer,
                NetworkHelperBase::FailureBlock onFailure)
{
    if (WorkoutLogAccounts::signedInAccount() != account) {
        onFailure(accountChanged());
        return;
    }
    const QString guid = guids.takeFirst();
    journal->deleteWorkoutsForGuid(guid, thenDeleteEach(journal, log, guids, account, onAnswer, onFailure), onFailure);
}

// A delete that waited (for an upload, or for another delete of its day)
// goes now, unless another account (or nobody) signed in meanwhile: sent
// then, it would count as that account's delete of another's run, going
// from the device only while its server keeps it.
std::function<void()> sendAgainUnlessAccountChanged(const KovaJournalAPIManager::Row &row,
                                                    KovaJournalAPIManager::Completion completion,
                                                    const QString &account)
{
    return [row, completion, account] {
        if (WorkoutLogAccounts::signedInAccount() != account) {
            if (completion)
                completion(accountChanged(), QStringLiteral("delete workout"));
            sendNextWaitingDelete(row.index);   // the next one waiting learns the same
            return;
        }
        auto manager = std::make_shared<KovaJournalAPIManager>();
        manager->deleteWorkoutWithListLogModel(
            row, [manager, completion](const std::optional<platform::Error> &error, const QString &action) {
                if (completion)
                    completion(error, action);
            });
    };
}

} // namespace

void KovaJournalAPIManager::deleteListedCopiesOf(const std::shared_ptr<WorkoutLogRecord> &log, const QString &ownGuid,
                                                 NetworkHelperBase::SuccessBlock onAnswer,
                                                 NetworkHelperBase::FailureBlock onFailure)
{
    auto list = std::make_shared<WorkoutNetworkHelper>();
    auto journal = m_networkHelper;
    const QString account = WorkoutLogAccounts::signedInAccount();
    list->getEnduranceWorkoutsForUsersSuccess(
        [list, journal, log, ownGuid, account, onAnswer, onFailure](const QVariant &answer) {
            if (!Global::isServiceSuccess(answer)) {
                onAnswer(answer);   // the refusal
                return;
            }
            const auto plan = AppContext::shared().appData();
            QStringList guids;
            if (!ownGuid.isEmpty())
                guids << ownGuid;
            for (const QVariant &item : WorkoutWireFormat::listedWorkoutsOf(answer)) {
                const QVariantMap listed = item.toMap();
                const QString guid = listed.value(QStringLiteral("guid")).toString();
                if (!guid.isEmpty() && !guids.contains(guid) && WorkoutWireFormat::isListedCopyOf(*plan, listed, *log))
                    guids << guid;
            }
            if (guids.isEmpty()) {
                onAnswer(nothingToDelete());
                return;
            }
            deleteEach(journal, log, guids, account, onAnswer, onFailure);
        },
        onFailure);
}

void KovaJournalAPIManager::deleteAtPlace(const std::shared_ptr<WorkoutLogRecord> &log, const QString &iteration,
                                          const QString &name, NetworkHelperBase::SuccessBlock onAnswer,
                                          NetworkHelperBase::FailureBlock onFailure)
{
    // The server may count the run at another place than the device until a
    // pass sets the places right: another device's run ending before it may
    // have landed there, or a run finished here ending before it not gone up
    // yet. Sent blindly, the delete would take whatever run sits at the
    // device's place. The list tells first: the run's copy at that place
    // goes by its place, copies of it elsewhere by their ids, and with no
    // copy listed nothing goes.
    auto list = std::make_shared<WorkoutNetworkHelper>();
    auto journal = m_networkHelper;
    const QString account = WorkoutLogAccounts::signedInAccount();
    list->getEnduranceWorkoutsForUsersSuccess(
        [list, journal, log, iteration, name, account, onAnswer, onFailure](const QVariant &answer) {
            if (!Global::isServiceSuccess(answer)) {
                onAnswer(answer);   // the refusal
                return;
            }
            if (WorkoutLogAccounts::signedInAccount() != account) {
                onFailure(accountChanged());
                return;
            }
            const auto plan = AppContext::shared().appData();
            // The whole list is read first: a copy at another place may be
            // listed before or after the one at the device's place.
            bool atItsPlace = false;
            QStringList guids;
            for (const QVariant &item : WorkoutWireFormat::listedWorkoutsOf(answer)) {
                const QVariantMap listed = item.toMap();
                if (!WorkoutWireFormat::isListedCopyOf(*plan, listed, *log))
                    continue;
                if (listed.value(QStringLiteral("iteration")).toString() == iteration) {
                    atItsPlace = true;
                    continue;
                }
                const QString guid = listed.value(QStringLiteral("guid")).toString();
                if (!guid.isEmpty() && !guids.contains(guid))
                    guids << guid;
            }
            if (atItsPlace) {
                // The server knows it by its place. That goes first, as a
                // delete by id moves the places; the copies elsewhere follow
                // by their ids.
                journal->deleteWorkoutsForIteration(
                    iteration, name, thenDeleteEach(journal, log, guids, account, onAnswer, onFailure), onFailure);
                return;
            }
            if (guids.isEmpty()) {
                // No copy listed (another device deleted it): sent by its
                // place, the delete would take whatever other run sits there.
                onAnswer(nothingToDelete());
                return;
            }
            deleteEach(journal, log, guids, account, onAnswer, onFailure);
        },
        onFailure);
}

void KovaJournalAPIManager::deleteWorkoutWithListLogModel(const Row &row, Completion completion)
{
    // An upload of a row's log that is on its way would land after the
    // delete and put the run back; the delete follows once it has answered
    // (and then knows the id the server gave the log). The server knows a
    // run by its place among its day's runs, which a delete moves: an upload
    // of a later run of the day, sent with its place before the delete,
    // would land on the wrong place. The delete waits for those too.
    const QString account = WorkoutLogAccounts::signedInAccount();
    if (row.count == 0 && row.log && !account.isEmpty() && !WorkoutLogAccounts::belongsTo(*row.log, account)) {
        // Another account's run: the signed-in account's server does not
        // hold it. It goes from the device only. (Signed out, the delete
        // fails as it always has.)
        platform::Dispatch::runOnMainThread([completion] {
            if (completion)
                completion(std::nullopt, QString());
        });
        return;
    }
    auto day = DBDataHelperManager::sharedManager().workoutDayArrayWithIndex(quint32(row.index));
    day += logsOf(row);
    QList<const WorkoutLogRecord *> keys;
    for (const auto &log : day)
        keys << log.get();
    // An upload of a run of the day deleted since is still out, too.
    keys << WorkoutUploadsInFlight::shared().firstOfWorkout(row.index);
    for (const WorkoutLogRecord *key : keys) {
        if (!key || !WorkoutUploadsInFlight::shared().contains(key))
            continue;
        const auto again = sendAgainUnlessAccountChanged(row, completion, account);
        WorkoutUploadsInFlight::shared().begin(
            key, row.index, [again](const QVariant &) { again(); }, [again](const platform::Error &) { again(); });
        return;
    }
    const QVariant guid = row.log ? row.log->value(QStringLiteral("workoutGuid")) : QVariant();
    const bool byPlace = row.count == 0 && !guid.isNull() && guid.toString().isEmpty();
    if ((byPlace && deletesOut().contains(row.index)) || deletesByPlaceOut().contains(row.index)) {
        // The place is taken when the delete is sent, after the deletes of
        // its day on their way have moved the places; and no delete of the
        // day lands under a delete by place on its way: one at a time.
        deletesWaiting()[row.index].append(sendAgainUnlessAccountChanged(row, completion, account));
        return;
    }
    const QString name = WorkoutWireFormat::workoutNameForIndex(*AppContext::shared().appData(), row.index);
    const auto [onAnswer, onFailure] = countedAnswers(row.index, std::move(completion));

    if (row.count != 0) {
        m_networkHelper->deleteWorkoutsForWorkoutName(name, onAnswer, onFailure);
        return;
    }
    if (guid.isNull()) {
        // No id: never sent, or sent and its answer lost. The server's list
        // tells; a copy found there is deleted by its id, as the next pass
        // would otherwise offer the run back.
        if (row.log)
            deleteListedCopiesOf(row.log, QString(), onAnswer, onFailure);
        else
            answerDoneLater(onAnswer);
        return;
    }
    if (byPlace) {
        // The server knows such a log by the position it was sent with: its
        // 1-based place among the index's completed logs of its account,
        // oldest first, as the device counts them now (the row's count may
        // predate a delete of its day that has landed since; another
        // account's runs on the device are no runs of this server).
        QString owner = WorkoutLogAccounts::accountOf(*row.log);
        if (owner.isEmpty())
            owner = account;
        const auto day = WorkoutLogAccounts::completedRunsOf(quint32(row.index), owner);
        const qsizetype position = day.indexOf(row.log);
        if (position < 0
            && !WorkoutLogDBManager::sharedManager()->workoutLogsByWorkoutIndex(quint32(row.index)).contains(row.log)) {
            // The log left the device while this delete waited: a delete of
            // it tapped before has landed. Sent now, the delete would take
            // the run that moved up to its place.
            answerDoneLater(onAnswer);
            return;
        }
        const QString iteration = QString::number(position >= 0 ? position + 1 : row.innerIndex + 1);
        ++deletesByPlaceOut()[row.index];
        const auto landed = [index = row.index] { countDown(deletesByPlaceOut(), index); };
        deleteAtPlace(
            row.log, iteration, name, [landed, onAnswer](const QVariant &answer) { landed(); onAnswer(answer); },
            [landed, onFailure](const platform::Error &error) { landed(); onFailure(error); });
        return;
    }
    if (row.log && WorkoutLogCopies::mayHaveOtherCopies(*row.log)) {
        // The log went up again at another place: a copy of it may still
        // be kept there, and goes with it.
        deleteListedCopiesOf(row.log, guid.toString(), onAnswer, onFailure);
        return;
    }
    m_networkHelper->deleteWorkoutsForGuid(guid.toString(), onAnswer, onFailure);
}

void KovaJournalAPIManager::deleteSurplusCopy(qint32 index, const QString &guid, Completion completion)
{
    // An upload of a run of the day on its way may land on the copy's place
    // and keep its id there: the copy is left for a later pass.
    const bool uploading = WorkoutUploadsInFlight::shared().containsWorkout(index);
    if (uploading || guid.isEmpty()) {
        platform::Dispatch::runOnMainThread([completion] {
            if (completion)
                completion(std::nullopt, QString());
        });
        return;
    }
    const auto [onAnswer, onFailure] = countedAnswers(index, std::move(completion));
    m_networkHelper->deleteWorkoutsForGuid(guid, onAnswer, onFailure);
}

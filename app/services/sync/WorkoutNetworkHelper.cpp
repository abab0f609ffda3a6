#include "app/services/sync/WorkoutNetworkHelper.h"

#include "app/services/Global.h"
#include "app/services/account/LoginManager.h"
#include "app/services/sync/HistoryReset.h"
#include "app/services/history/GpsRoutePoint.h"
#include "app/services/history/RouteUploadFile.h"
#include "app/services/history/UserData.h"
#include "app/services/history/WorkoutLogAccounts.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/history/WorkoutLogRecord.h"
#include "app/services/sync/KovaJournalAPIManager.h"
#include "app/services/sync/WorkoutDayPlaces.h"
#include "app/services/sync/WorkoutLogCopies.h"
#include "app/services/sync/WorkoutUploadsInFlight.h"
#include "app/services/sync/WorkoutWireFormat.h"
#include "app/services/AppContext.h"
#include "app/services/network/ApiSessionPolicy.h"
#include "platform/codec/Json.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/network/HttpSessionManager.h"
#include "platform/network/NetworkErrors.h"
#include "platform/store/ObjectContext.h"

#include <QFile>
#include <QtDebug>

namespace {

const QString kApiVersion = QStringLiteral("apiVersion");

// The fields that say whether the log changed while its upload was away;
// the iteration follows other logs and the app fields never change.
QVariantMap comparable(QVariantMap fields)
{
    fields.remove(QStringLiteral("iteration"));
    fields.remove(QStringLiteral("appName"));
    fields.remove(QStringLiteral("appVersion"));
    return fields;
}

bool isStored(const WorkoutLogRecord &log)
{
    if (log.isDeleted())
        return false;
    const auto context = log.managedObjectContext();
    if (!context)
        return false;
    const platform::ObjectID id = log.objectID();
    if (id.isTemporaryID())
        return log.isInserted();
    bool exists = false;
    auto manager = WorkoutLogDBManager::sharedManager();
    manager->dbSerialQueue().sync([&] { exists = context->existingObjectWithID(id) != nullptr; });
    return exists;
}

} // namespace

struct WorkoutNetworkHelper::Snapshot
{
    QVariantMap fields;
    QByteArray route;
};

bool WorkoutNetworkHelper::syncedForAnAccountNotKnown(const WorkoutLogRecord &log)
{
    return WorkoutLogAccounts::accountOf(log).isEmpty() && !log.workoutGuid().isEmpty();
}

platform::Error WorkoutNetworkHelper::refusal()
{
    return platform::Error::make(kErrorDomain, kServiceRefusal, QString());
}

std::optional<QVariantMap> WorkoutNetworkHelper::assembleSyncWorkoutLogParamDicFromWorkoutLog(const LogPtr &log)
{
    if (!log || log->workoutStatus() != 2 || !isStored(*log))
        return std::nullopt;
    const qint32 index = log->workoutIndex();
    // Its place among the runs of its account (the signed-in one's, for a
    // log of nobody's yet, which goes to that account).
    QString account = WorkoutLogAccounts::accountOf(*log);
    if (account.isEmpty())
        account = WorkoutLogAccounts::signedInAccount();
    const auto completed = WorkoutLogAccounts::completedRunsOf(quint32(index), account);
    const qsizetype position = completed.indexOf(log);
    if (position < 0)
        return std::nullopt;
    const auto appData = AppContext::shared().appData();
    return WorkoutWireFormat::uploadFields(*log, position + 1, WorkoutWireFormat::workoutNameForIndex(*appData, index));
}

QString WorkoutNetworkHelper::filePathWithWorkoutlog(const LogPtr &log)
{
    return log ? RouteUploadFile::filePathWithWorkoutStartTime(log->workoutStartTime()) : QString();
}

namespace {

QList<GpsRoutePoint> routePointsOf(const WorkoutLogRecord &log)
{
    if (const auto json = log.EntityByGpsRoute())
        return decodeRouteDocument(*json).value_or(QList<GpsRoutePoint>());
    return {};
}

} // namespace

bool WorkoutNetworkHelper::composeOldBinaryDataWithWorkoutLog(const LogPtr &log)
{
    return log && RouteUploadFile::compose(log->workoutStartTime(), routePointsOf(*log));
}

void WorkoutNetworkHelper::syncWorkoutLog(const LogPtr &log, SuccessBlock success, FailureBlock failure,
                                          std::optional<qint64> place)
{
    auto fields = assembleSyncWorkoutLogParamDicFromWorkoutLog(log);
    if (fields && place)
        fields->insert(QStringLiteral("iteration"), QString::number(*place));
    if (!fields) {
        platform::HttpSessionManager::failLater(
            [failure](const platform::HttpTaskPtr &, const platform::Error &error) {
                if (failure)
                    failure(error);
            },
            platform::Error::make(kErrorDomain, kNotUploadable, QStringLiteral("Only completed logs are uploaded.")));
        return;
    }
    if (HistoryReset::isDeletingHistoryOnServer()) {
        // It would land after the delete and put the run back; the log goes
        // with the history, or waits for a later pass if the delete fails.
        platform::HttpSessionManager::failLater(
            [failure](const platform::HttpTaskPtr &, const platform::Error &error) {
                if (failure)
                    failure(error);
            },
            platform::Error::make(kErrorDomain, kHistoryBeingCleared, QStringLiteral("The history is being cleared.")));
        return;
    }
    if (KovaJournalAPIManager::isDeletingOnServer(log.get())) {
        // Landing after that delete, it would put the run back; the log
        // goes with the delete, or waits for a later pass if it fails.
        platform::HttpSessionManager::failLater(
            [failure](const platform::HttpTaskPtr &, const platform::Error &error) {
                if (failure)
                    failure(error);
            },
            platform::Error::make(kErrorDomain, kHistoryBeingCleared, QStringLiteral("The log is being deleted.")));
        return;
    }
    const QString account = WorkoutLogAccounts::signedInAccount();
    if (!WorkoutLogAccounts::belongsTo(*log, account) || syncedForAnAccountNotKnown(*log)) {
        // Another account's run: it stays on the device, never on this
        // account's server.
        platform::HttpSessionManager::failLater(
            [failure](const platform::HttpTaskPtr &, const platform::Error &error) {
                if (failure)
                    failure(error);
            },
            platform::Error::make(kErrorDomain, kOtherAccount, QStringLiteral("The log belongs to another account.")));
        return;
    }
    if (!WorkoutUploadsInFlight::shared().begin(log.get(), log->workoutIndex(), std::move(success), std::move(failure)))
        return;
    // A run of nobody's goes to the account it is sent for.
    if (!account.isEmpty() && WorkoutLogAccounts::accountOf(*log).isEmpty())
        WorkoutLogAccounts::setAccount(*log, account);

    Snapshot sent{*fields, log->EntityByGpsRoute().value_or(QByteArray())};
    const QString path = filePathWithWorkoutlog(log);
    const bool hasRoute = !routePointsOf(*log).isEmpty();
    const bool written = composeOldBinaryDataWithWorkoutLog(log);
    QByteArray route;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        route = file.readAll();
    const WorkoutLogRecord *key = log.get();
    if (hasRoute && (!written || route.isEmpty())) {
        // Sent without its route, the log would be marked synced and the
        // route never sent: it waits for a later upload instead.
        qWarning("WorkoutNetworkHelper: the route file of an upload could not be written: %s", qPrintable(path));
        const platform::Error error = platform::Error::make(
            kErrorDomain, kRouteNotWritten, QStringLiteral("The route could not be prepared for the upload."));
        platform::Dispatch::runOnMainThread(
            [key, error] { WorkoutUploadsInFlight::shared().finishWithFailure(key, error); });
        return;
    }
    const QString fileName = QString::number(log->workoutStartTime(), 'f', QLocale::FloatingPointShortest);
    const auto part = MultipartFormData::initWithData(route, QStringLiteral("gpsData"), fileName,
                                                      MultipartFormData::mimeTypeForExtension(QString()));

    QVariantMap parameters = *fields;
    parameters.remove(QStringLiteral("appName"));   // the client base adds it
    WorkoutLogCopies::sending(*log, fields->value(QStringLiteral("iteration")).toString());
    sendUploadRequestByPath(
        kUploadPath, {}, parameters, {part},
        [](const platform::Progress &progress) {
            qDebug("Sent %lld of %lld bytes", qint64(progress.completedUnitCount), qint64(progress.totalUnitCount));
        },
        [log, sent, key](const QVariant &answer) {
            const QString guid = answer.toMap()
                                     .value(QStringLiteral("results")).toMap()
                                     .value(QStringLiteral("saveEnduranceWorkout")).toMap()
                                     .value(QStringLiteral("workoutGuid")).toString();
            // "success" without the server's id is success all the same: the
            // next pass learns the id from the list, by the run's copy.
            if (!Global::isServiceSuccess(answer)) {
                qWarning("WorkoutNetworkHelper: the service refused an upload: %s",
                         qPrintable(answer.toMap().value(QStringLiteral("errorString")).toString()));
                WorkoutUploadsInFlight::shared().finishWithFailure(key, refusal());
                return;
            }
            if (!finishUpload(log, sent, answer)) {
                WorkoutUploadsInFlight::shared().finishWithSuccess(key, answer);
                return;
            }
            const QString sentPlace = sent.fields.value(QStringLiteral("iteration")).toString();
            WorkoutUploadsInFlight::shared().finishWithSuccess(
                key, answer,
                [log, sentPlace](WorkoutUploadsInFlight::Success success, WorkoutUploadsInFlight::Failure failure) {
                    if (!LoginManager::sharedInstance().isLoggedIn()) {
                        // Signed out meanwhile: the edit waits for a pass
                        // after the next sign-in.
                        if (failure)
                            failure(platform::Error::make(kErrorDomain, kSignedOut,
                                                          QStringLiteral("Signed out before the edit went up.")));
                        return;
                    }
                    auto again = std::make_shared<WorkoutNetworkHelper>();
                    const auto answered = [again, success](const QVariant &value) {
                        if (success)
                            success(value);
                    };
                    const auto failed = [again, failure](const platform::Error &error) {
                        if (failure)
                            failure(error);
                    };
                    const auto now = assembleSyncWorkoutLogParamDicFromWorkoutLog(log);
                    if (now && now->value(QStringLiteral("iteration")).toString() != sentPlace) {
                        // The run moved a place while the upload was away (a
                        // run ending before it came): the server may keep
                        // another run at its new place. The edit goes as
                        // the screens send a run, once the list allows.
                        again->syncWorkoutLogAtItsPlace(log, answered, failed);
                        return;
                    }
                    again->syncWorkoutLog(log, answered, failed);
                });
        },
        [log, key](const platform::Error &error) {
            // No answer: the upload may have landed under an id the log
            // never learns, which a delete of the log must still take.
            WorkoutLogCopies::answerLost(*log);
            WorkoutUploadsInFlight::shared().finishWithFailure(key, error);
        });
}

namespace {

// Sends the log through a helper of its own, kept until it answers.
void sendNow(const WorkoutNetworkHelper::LogPtr &log, const NetworkHelperBase::SuccessBlock &success,
          const NetworkHelperBase::FailureBlock &failure)
{
    auto helper = std::make_shared<WorkoutNetworkHelper>();
    helper->syncWorkoutLog(
        log,
        [helper, success](const QVariant &answer) {
            if (success)
                success(answer);
        },
        failure);
}

// Lists the server and sends the log when its place allows; a list that
// may predate an upload or a delete that answered meanwhile is asked for
// again, `listsLeft` times at most.
void uploadAtItsPlace(const WorkoutNetworkHelper::LogPtr &log, NetworkHelperBase::SuccessBlock success,
                      NetworkHelperBase::FailureBlock failure, int listsLeft)
{
    const auto fail = [failure](const platform::Error &error) {
        if (failure)
            failure(error);
    };
    if (WorkoutUploadsInFlight::shared().contains(log.get())) {
        // Attaches to the upload on its way (and its resend of an edit).
        sendNow(log, success, fail);
        return;
    }
    const quint64 deletes = KovaJournalAPIManager::deletesAnswered();
    const quint64 uploads = WorkoutUploadsInFlight::shared().finished();
    // The list is the server's of the account signed in now.
    const QString account = WorkoutLogAccounts::signedInAccount();
    auto list = std::make_shared<WorkoutNetworkHelper>();
    list->getEnduranceWorkoutsForUsersSuccess(
        [list, log, success, failure, fail, deletes, uploads, account, listsLeft](const QVariant &answer) {
            if (WorkoutLogAccounts::signedInAccount() != account) {
                // Another account signed in meanwhile: the list says nothing
                // of its places, and the upload would go to its server. The
                // log waits for a pass of the account it belongs to.
                qWarning("WorkoutNetworkHelper: the account changed while the list was on its way; the log waits "
                         "for the next sync pass");
                fail(platform::Error::make(WorkoutNetworkHelper::kErrorDomain, WorkoutNetworkHelper::kOtherAccount,
                                           QStringLiteral("Another account signed in before the log went up.")));
                return;
            }
            if (!Global::isServiceSuccess(answer)) {
                fail(WorkoutNetworkHelper::refusal());
                return;
            }
            if (deletes != KovaJournalAPIManager::deletesAnswered()
                || uploads != WorkoutUploadsInFlight::shared().finished()) {
                if (listsLeft > 1)
                    uploadAtItsPlace(log, success, failure, listsLeft - 1);
                else
                    fail(platform::Error::make(WorkoutNetworkHelper::kErrorDomain, WorkoutNetworkHelper::kPlaceTaken,
                                               QStringLiteral("The server's list kept changing.")));
                return;
            }
            const auto listed = WorkoutWireFormat::listedWorkoutsOf(answer);
            if (!WorkoutUploadsInFlight::shared().contains(log.get())
                && !WorkoutDayPlaces::mayGoUpAlone(*AppContext::shared().appData(), listed, *log)) {
                qWarning("WorkoutNetworkHelper: the place of a log on the server holds another run, or its day is "
                         "busy; the log waits for the next sync pass");
                fail(platform::Error::make(WorkoutNetworkHelper::kErrorDomain, WorkoutNetworkHelper::kPlaceTaken,
                                           QStringLiteral("The log's place on the server holds another run.")));
                return;
            }
            sendNow(log, success, fail);
        },
        fail);
}

} // namespace

void WorkoutNetworkHelper::syncWorkoutLogAtItsPlace(const LogPtr &log, SuccessBlock success, FailureBlock failure)
{
    uploadAtItsPlace(log, std::move(success), std::move(failure), 3);
}

bool WorkoutNetworkHelper::finishUpload(const LogPtr &log, const Snapshot &sent, const QVariant &answer)
{
    // A log deleted meanwhile stays deleted; one edited meanwhile keeps
    // waiting for its next upload, under the id the server gave it.
    if (!isStored(*log))
        return false;
    const QString guid = answer.toMap()
                             .value(QStringLiteral("results")).toMap()
                             .value(QStringLiteral("saveEnduranceWorkout")).toMap()
                             .value(QStringLiteral("workoutGuid")).toString();
    // The server keeps a log by its (name, iteration): after an import, an
    // upload can land on the copy of another local log and answer its id.
    // Two local logs never share an id; this one keeps waiting.
    const auto holder = guid.isEmpty() ? nullptr : WorkoutLogDBManager::sharedManager()->workoutLogsByWorkoutByUuid(guid);
    if (holder && holder != log) {
        qWarning("WorkoutNetworkHelper: the server answered the id %s of another log; the upload stays pending",
                 qPrintable(guid));
        return false;
    }
    const auto now = assembleSyncWorkoutLogParamDicFromWorkoutLog(log);
    const bool unchanged = now && comparable(*now) == comparable(sent.fields)
                           && log->EntityByGpsRoute().value_or(QByteArray()) == sent.route;
    // Another id than the log had: it landed at another place than its
    // copy, which may still be there. With no id answered, the log keeps
    // none until a list shows its copy.
    if (!log->workoutGuid().isEmpty() && !guid.isEmpty() && log->workoutGuid() != guid)
        WorkoutLogCopies::sentAgainAsNew(*log);
    log->setWorkoutGuid(guid);
    if (unchanged) {
        log->setUploaded(true);
        QFile::remove(filePathWithWorkoutlog(log));
    }
    WorkoutLogDBManager::sharedManager()->saveWorkoutLog(log);
    AppContext::shared().userData()->setLastSyncDate(platform::Clock::current().currentDateTime());
    return !unchanged;
}

void WorkoutNetworkHelper::getEnduranceWorkoutsForUsersSuccess(SuccessBlock success, FailureBlock failure)
{
    sendPostRequestByPath(kListPath, {}, {{kApiVersion, 3}}, std::move(success), std::move(failure));
}

void WorkoutNetworkHelper::deleteAllWorkoutsSuccess(SuccessBlock success, FailureBlock failure)
{
    sendPostRequestByPath(kDeleteAllPath, {}, {{kApiVersion, 3}}, std::move(success), std::move(failure));
}

void WorkoutNetworkHelper::getBinaryRouteData(const QString &appName, int apiVersion, const QString &workoutName,
                                              const QString &iteration, DataSuccess success, FailureBlock failure)
{
    const QVariantMap body{
        {QStringLiteral("appName"), appName},
        {kApiVersion, apiVersion},
        {QStringLiteral("deviceOs"), QStringLiteral("ios")},
        {QStringLiteral("trainingPlan"), QStringLiteral("0")},
        {QStringLiteral("workoutName"), workoutName},
        {QStringLiteral("iteration"), iteration},
    };
    platform::SessionConfiguration configuration;
    configuration.tlsMinimumProtocolVersion = platform::TlsProtocolVersion::TLSv12;
    configuration.timeoutIntervalForRequest = kRouteTimeout;
    auto session = std::make_shared<platform::HttpSessionManager>(QUrl(), configuration);
    session->setResponseSerializer(std::make_shared<platform::HttpResponseSerializer>());
    ApiSessionPolicy::apply(*session);

    platform::HttpRequest request;
    request.method = QStringLiteral("POST");
    const QString url = getUrlByPath(kRoutePath);
    request.url = QUrl(url);
    request.timeoutInterval = kRouteTimeout;
    request.body = platform::Json::serialize(body).value_or(QByteArray());
    const mvnetwork::MVHeaders headers = buildHeaders({}, url);
    for (auto it = headers.constBegin(); it != headers.constEnd(); ++it)
        request.setValue(it.value().toString(), it.key());
    request.setValue(QStringLiteral("application/octet-stream"), QStringLiteral("Accept"));

    if (const auto refused = ApiSessionPolicy::checkPath(*session, url)) {
        platform::HttpSessionManager::failLater(
            [failure](const platform::HttpTaskPtr &, const platform::Error &error) {
                if (failure)
                    failure(error);
            },
            *refused);
        return;
    }
    auto task = session->dataTask(
        request, nullptr, nullptr,
        [session, success, failure](const platform::HttpTaskPtr &, const std::optional<platform::HttpResponse> &,
                                    const QVariant &object, const std::optional<platform::Error> &error) {
            if (error) {
                if (failure)
                    failure(*error);
            } else if (success) {
                success(object.toByteArray());
            }
        });
    if (task)
        task->resume();
}

bool WorkoutNetworkHelper::isNoRoute(const platform::Error &error)
{
    return error.domain == platform::NetworkErrors::kResponseSerializationErrorDomain
           && error.code == platform::NetworkErrors::UnacceptableStatusCode
           && error.userInfo.value(QStringLiteral("statusCode")).toInt() == 404;
}

void WorkoutNetworkHelper::getWorkoutHighFives(const QString &guid, SuccessBlock success, FailureBlock failure)
{
    sendPostRequestByPath(kHighFivesPath, {}, {{QStringLiteral("guid"), guid}, {QStringLiteral("page"), QStringLiteral("1")}},
                          std::move(success), std::move(failure));
}

void WorkoutNetworkHelper::getWorkoutComments(const QString &guid, SuccessBlock success, FailureBlock failure)
{
    sendPostRequestByPath(kCommentsPath, {}, {{QStringLiteral("guid"), guid}, {QStringLiteral("page"), QStringLiteral("1")}},
                          std::move(success), std::move(failure));
}

void WorkoutNetworkHelper::postWorkoutComments(const QString &guid, const QString &message, SuccessBlock success,
                                               FailureBlock failure)
{
    sendPostRequestByPath(kPostCommentPath, {}, {{QStringLiteral("guid"), guid}, {QStringLiteral("message"), message}},
                          std::move(success), std::move(failure));
}

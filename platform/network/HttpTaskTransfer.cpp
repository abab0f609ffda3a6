// The main-thread half of HttpTask: sending the request through the shared
// QNetworkAccessManager and turning the reply into one completion.
#include "platform/network/internal/HttpTaskPrivate.h"

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/network/CredentialHeaderFields.h"
#include "platform/network/NetworkAccess.h"
#include "platform/network/NetworkErrors.h"
#include "platform/network/NetworkLogging.h"
#include "platform/network/TlsTrust.h"
#include "platform/network/internal/RequestTimeouts.h"
#include "platform/network/internal/SentOnceBody.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSslError>

namespace platform::detail {

namespace {

// A body this small is also handed over in a failed download's error.
constexpr qint64 kErrorBodyLimit = 64 * 1024;

QNetworkRequest networkRequest(const HttpRequest &request, int tlsMinimum)
{
    QNetworkRequest result(request.url);
    for (const auto &field : request.headerFields.fields())
        result.setRawHeader(field.first.toLatin1(), field.second.toUtf8());
    // Credentials never follow a redirect to another origin; nothing follows
    // one from https to http.
    result.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                        request.carriesCredential || CredentialHeaderFields::containsCredential(request.headerFields)
                            ? QNetworkRequest::SameOriginRedirectPolicy
                            : QNetworkRequest::NoLessSafeRedirectPolicy);
    result.setSslConfiguration(TlsTrust::configuration(tlsMinimum));
    result.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    result.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    result.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    result.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    result.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    return result;
}

// The header field that numbers the requests in the order they are sent
// (tests only; empty: none), and the number of the last one sent.
struct SendOrder
{
    QMutex mutex;
    QByteArray header;
    quint64 sent = 0;
};

SendOrder &sendOrder()
{
    static SendOrder order;
    return order;
}

bool moveFile(const QString &from, const QString &to)
{
    if (QFile::exists(to) && !QFile::remove(to))
        return false;
    return QFile::rename(from, to);
}

} // namespace

void HttpTaskPrivate::start(const std::shared_ptr<HttpTask> &self)
{
    {
        QMutexLocker lock(&mutex);
        if (state != HttpTask::State::Suspended)
            return;
        state = HttpTask::State::Running;
    }
    if (kind == HttpTask::Kind::Download) {
        downloadFile = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/kova-download-XXXXXX"));
        if (!downloadFile->open()) {
            downloadFile.reset();
            complete(self, {}, {}, NetworkErrors::urlError(NetworkErrors::CannotCreateFile,
                                                           QStringLiteral("No file for the download."), request.url));
            return;
        }
    }
    reply = send();
    if (!reply) {
        complete(self, {}, {}, NetworkErrors::urlError(NetworkErrors::Unknown,
                                                       QStringLiteral("The network is not available."), request.url));
        return;
    }
    connectReply(self);
    timeoutSeconds = request.timeoutInterval > 0.0 ? request.timeoutInterval
                                                   : context->configuration.timeoutIntervalForRequest;
    noteActivity();
    RequestTimeouts::watch(this, self);
}

QNetworkReply *HttpTaskPrivate::send()
{
    QNetworkAccessManager *manager = NetworkAccess::manager();
    if (!manager)
        return nullptr;
    QNetworkRequest qrequest = networkRequest(request, context->configuration.tlsMinimumProtocolVersion);
    {
        SendOrder &order = sendOrder();
        QMutexLocker lock(&order.mutex);
        if (!order.header.isEmpty())
            qrequest.setRawHeader(order.header, QByteArray::number(++order.sent));
    }
    const QByteArray verb = request.method.toLatin1();
    if (request.body.isEmpty() && verb == "GET")
        return manager->get(qrequest);
    if (request.body.isEmpty() && verb == "HEAD")
        return manager->head(qrequest);
    // A body Qt keeps, so its connection pool can send the request again.
    if (isIdempotentMethod(verb) || request.readOnly)
        return manager->sendCustomRequest(qrequest, verb, request.body);
    // Read straight from a body that cannot be read twice: no copy Qt could
    // send again (see SentOnceBody). Qt needs the length up front for that.
    qrequest.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
    qrequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto *body = new SentOnceBody(request.body);
    QNetworkReply *sent = manager->sendCustomRequest(qrequest, verb, body);
    body->setParent(sent);
    sentOnceBody = body;
    return sent;
}

void HttpTaskPrivate::setSendOrderHeader(const QByteArray &name)
{
    SendOrder &order = sendOrder();
    QMutexLocker lock(&order.mutex);
    order.header = name;
    order.sent = 0;
}

void HttpTaskPrivate::connectReply(const std::shared_ptr<HttpTask> &self)
{
    QNetworkReply *r = reply.data();
    // The connections hold the task: a running task lives as long as its
    // reply. Only the signals this task acts on are connected.
    QObject::connect(r, &QNetworkReply::metaDataChanged, r, [this, self] {
        headRead = false;
        updateResponse();
        evaluateTrust();
    });
    if (context->trustHook)
        QObject::connect(r, &QNetworkReply::encrypted, r, [this, self] { evaluateTrust(); });
    QObject::connect(r, &QNetworkReply::sslErrors, r, [this, self](const QList<QSslError> &errors) {
        // Never ignored: the reply fails. Only the kinds are logged.
        sslErrorsSeen = true;
        for (const QSslError &e : errors)
            qCWarning(lcPlatformNetwork) << "TLS verification failed:" << e.error();
    });
    if (kind == HttpTask::Kind::Download)
        QObject::connect(r, &QNetworkReply::readyRead, r, [this, self] { onReadyRead(); });
    QObject::connect(r, &QNetworkReply::downloadProgress, r, [this, self](qint64 done, qint64 total) {
        noteActivity();
        if (handlers.downloadProgress)
            handlers.downloadProgress(Progress{done, total});
    });
    // Nothing goes up without a body.
    if (!request.body.isEmpty()) {
        QObject::connect(r, &QNetworkReply::uploadProgress, r, [this, self](qint64 done, qint64 total) {
            noteActivity();
            if (handlers.uploadProgress && total > 0)
                handlers.uploadProgress(Progress{done, total});
        });
    }
    QObject::connect(r, &QNetworkReply::finished, r, [this, self] { onFinished(self); });
}

void HttpTaskPrivate::noteActivity()
{
    lastActivity = Clock::current().now();
}

void HttpTaskPrivate::timeOut()
{
    abort(AbortReason::TimedOut);
}

void HttpTaskPrivate::updateResponse()
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return;
    HttpResponse head;
    head.statusCode = status.toInt();
    head.url = reply->url();
    for (const auto &pair : reply->rawHeaderPairs())
        head.headerFields.setValue(QString::fromLatin1(pair.first), QString::fromUtf8(pair.second));
    headRead = true;
    headUrl = head.url;
    QMutexLocker lock(&mutex);
    response = std::move(head);
}

void HttpTaskPrivate::evaluateTrust()
{
    if (trustEvaluated || !reply || !context->trustHook)
        return;
    if (reply->url().scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return;
    trustEvaluated = true;
    const ServerTrustChallenge challenge{reply->url().host(), reply->url().port(443),
                                         reply->sslConfiguration().peerCertificateChain()};
    if (!context->trustHook(challenge)) {
        qCWarning(lcPlatformNetwork) << "server trust rejected for" << challenge.host;
        abort(AbortReason::TrustRejected);
    }
}

void HttpTaskPrivate::abort(AbortReason reason)
{
    if (!reply)
        return;
    if (abortReason == AbortReason::None)
        abortReason = reason;
    // A reply that already finished is being completed right now; the reason
    // alone turns that completion into the failure.
    if (!reply->isFinished())
        reply->abort(); // emits finished at once
}

void HttpTaskPrivate::cancelOnMainThread(const std::shared_ptr<HttpTask> &self)
{
    HttpTask::State current;
    {
        QMutexLocker lock(&mutex);
        current = state;
    }
    deliverLater = true;
    if (current == HttpTask::State::Suspended)
        complete(self, {}, {}, NetworkErrors::urlError(NetworkErrors::Cancelled, QStringLiteral("cancelled"), request.url));
    else if (current == HttpTask::State::Running)
        abort(AbortReason::Cancelled);
}

void HttpTaskPrivate::onReadyRead()
{
    if (!downloadFile || !reply)
        return;
    const QByteArray chunk = reply->readAll();
    if (downloadFile->write(chunk) != chunk.size())
        abort(AbortReason::FileWriteFailed);
}

void HttpTaskPrivate::onFinished(const std::shared_ptr<HttpTask> &self)
{
    RequestTimeouts::unwatch(this);
    QNetworkReply *r = reply.data();
    if (!r || resendIfNeverSent(self, r))
        return;
    if (trustEvaluated == false && abortReason == AbortReason::None)
        evaluateTrust(); // a reused connection may not have said "encrypted"
    // The head read at metaDataChanged serves, unless none was read or the
    // reply has moved on to another URL since.
    if (!headRead || headUrl != r->url())
        updateResponse();
    const bool hasStatus = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();

    std::optional<Error> failure;
    if (isTransportFailure(r->error(), hasStatus, abortReason))
        failure = transportError(r->error(), abortReason, sslErrorsSeen, request.url);

    QVariant object;
    QString filePath;
    const std::optional<HttpResponse> head = self->response();
    if (kind == HttpTask::Kind::Download) {
        if (!failure)
            onReadyRead();
        if (!failure && abortReason == AbortReason::None && head)
            filePath = keepDownload(*head, failure);
    } else if (!failure && head) {
        const QByteArray body = r->readAll();
        const auto result = context->responseSerializer->serialize(*head, body);
        object = result.object;
        failure = result.error;
        if (context->cacheHook)
            context->cacheHook(self, *head); // nothing is ever stored; see HttpSessionManager
    } else if (!failure) {
        failure = NetworkErrors::urlError(NetworkErrors::BadServerResponse,
                                          QStringLiteral("No HTTP answer."), request.url);
    }
    if (abortReason == AbortReason::FileWriteFailed)
        failure = transportError(r->error(), abortReason, sslErrorsSeen, request.url);

    r->disconnect();
    r->deleteLater();
    reply.clear();
    complete(self, object, filePath, failure);
    downloadFile.reset(); // removes the temporary file unless it was moved
}

bool HttpTaskPrivate::resendIfNeverSent(const std::shared_ptr<HttpTask> &self, QNetworkReply *finished)
{
    const QNetworkReply::NetworkError error = finished->error();
    const bool connectionClosed =
        error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::ContentReSendError;
    if (abortReason != AbortReason::None || !connectionClosed || !sentOnceBody || !sentOnceBody->neverRead()
        || resendsLeft <= 0)
        return false;
    --resendsLeft;
    finished->disconnect();
    finished->deleteLater();
    reply = send();
    if (!reply) {
        complete(self, {}, {}, NetworkErrors::urlError(NetworkErrors::Unknown,
                                                       QStringLiteral("The network is not available."), request.url));
        return true;
    }
    connectReply(self);
    noteActivity();
    RequestTimeouts::watch(this, self);
    return true;
}

QString HttpTaskPrivate::keepDownload(const HttpResponse &head, std::optional<Error> &failure)
{
    downloadFile->flush();
    const QString temporaryPath = downloadFile->fileName();
    QByteArray errorBody;
    if (downloadFile->size() <= kErrorBodyLimit && downloadFile->seek(0))
        errorBody = downloadFile->readAll();
    if ((failure = HttpResponseSerializer::validateStatus(head, errorBody)))
        return {};
    downloadFile->close();
    const QString destination = handlers.destination ? handlers.destination(temporaryPath, head) : QString();
    if (destination.isEmpty() || destination == temporaryPath)
        return temporaryPath; // removed after the completion
    if (!moveFile(temporaryPath, destination)) {
        failure = NetworkErrors::urlError(NetworkErrors::CannotMoveFile,
                                          QStringLiteral("The download could not be moved to its destination."),
                                          request.url);
        return {};
    }
    downloadFile->setAutoRemove(false);
    return destination;
}

void HttpTaskPrivate::complete(const std::shared_ptr<HttpTask> &self, const QVariant &object,
                               const QString &filePath, const std::optional<Error> &failure)
{
    std::optional<HttpResponse> head;
    {
        QMutexLocker lock(&mutex);
        if (state == HttpTask::State::Completed)
            return;
        state = HttpTask::State::Completed;
        error = failure;
        head = response;
    }
    // Taken out, so whatever the callbacks hold is released with the call.
    HttpTask::Handlers done = std::move(handlers);
    handlers = {};
    auto deliver = [self, kind = kind, done, head, object, filePath, failure] {
        if (kind == HttpTask::Kind::Download) {
            if (done.downloadCompletion)
                done.downloadCompletion(self, head, filePath, failure);
        } else if (done.dataCompletion) {
            done.dataCompletion(self, head, object, failure);
        }
    };
    // A caller that cancels (maybe while tearing itself down) must not be
    // called back from inside cancel(); the file of a download kept only for
    // the completion stays until the completion has run.
    if (deliverLater) {
        std::shared_ptr<QTemporaryFile> file(downloadFile.release());
        Dispatch::runOnMainThread([deliver, file] { deliver(); });
    } else {
        deliver();
    }
}

} // namespace platform::detail

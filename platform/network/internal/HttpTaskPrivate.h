#pragma once

#include "platform/network/HttpTask.h"
#include "platform/network/internal/ReplyErrors.h"
#include "platform/network/internal/SentOnceBody.h"
#include "platform/network/internal/SessionContext.h"

#include <QMutex>
#include <QNetworkReply>
#include <QPointer>
#include <QTemporaryFile>

#include <memory>
#include <vector>

namespace platform::detail {

// The state of one HttpTask. Fields under "guarded" are read from any thread
// under `mutex`; the transfer fields are touched on the main thread only.
struct HttpTaskPrivate
{
    HttpTaskPrivate(quint64 identifier, HttpTask::Kind kind, HttpRequest request,
                    std::shared_ptr<const SessionContext> context, HttpTask::Handlers handlers)
        : identifier(identifier), kind(kind), request(std::move(request)),
          context(std::move(context)), handlers(std::move(handlers))
    {
    }

    const quint64 identifier;
    const HttpTask::Kind kind;
    const HttpRequest request;
    const std::shared_ptr<const SessionContext> context;

    // guarded
    mutable QMutex mutex;
    HttpTask::State state = HttpTask::State::Suspended;
    bool startQueued = false;
    bool cancelRequested = false;
    std::optional<HttpResponse> response;
    std::optional<Error> error;
    std::shared_ptr<HttpTask> replacement;
    std::vector<std::function<void(const std::shared_ptr<HttpTask> &)>> replacementObservers;

    // main thread (HttpTaskTransfer.cpp)
    HttpTask::Handlers handlers;
    QPointer<QNetworkReply> reply;
    // The idle time-out, watched by RequestTimeouts while the reply runs.
    double timeoutSeconds = 0.0;
    double lastActivity = 0.0;
    AbortReason abortReason = AbortReason::None;
    bool sslErrorsSeen = false;
    bool trustEvaluated = false;
    // The reply's head is in `response`, read at its metaDataChanged for
    // `headUrl`, so the finish does not read it again.
    bool headRead = false;
    QUrl headUrl;
    // Set by cancel(): its completion is queued, never run inside cancel().
    bool deliverLater = false;
    std::unique_ptr<QTemporaryFile> downloadFile;
    // The body of a POST as sent (see SentOnceBody), and how many more times
    // the task sends the request again when its connection closed before
    // any of that body was read.
    QPointer<SentOnceBody> sentOnceBody;
    int resendsLeft = 2;

    void start(const std::shared_ptr<HttpTask> &self);
    void cancelOnMainThread(const std::shared_ptr<HttpTask> &self);
    // Stops the running reply with TimedOut (RequestTimeouts).
    void timeOut();
    // See NetworkAccess::setSendOrderHeaderForTesting. Any thread.
    static void setSendOrderHeader(const QByteArray &name);

private:
    QNetworkReply *send();
    void connectReply(const std::shared_ptr<HttpTask> &self);
    void noteActivity();
    void updateResponse();
    void evaluateTrust();
    void abort(AbortReason reason);
    void onReadyRead();
    void onFinished(const std::shared_ptr<HttpTask> &self);
    bool resendIfNeverSent(const std::shared_ptr<HttpTask> &self, QNetworkReply *finished);
    QString keepDownload(const HttpResponse &response, std::optional<Error> &error);
    void complete(const std::shared_ptr<HttpTask> &self, const QVariant &object,
                  const QString &filePath, const std::optional<Error> &error);
};

} // namespace platform::detail

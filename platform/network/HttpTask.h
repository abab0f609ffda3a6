#pragma once

#include "platform/foundation/Error.h"
#include "platform/network/HttpRequest.h"
#include "platform/network/HttpResponse.h"
#include "platform/network/Progress.h"

#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace platform {

namespace detail {
struct SessionContext;
struct HttpTaskPrivate;
} // namespace detail

// One request of a session: a data task (answer parsed by the session's
// response serializer), an upload task (the same, reporting upload progress
// of the request body) or a download task (answer written to a file).
//
// A task is made suspended by HttpSessionManager and sent by resume(). Its
// completion runs exactly once, on the main thread, and then the task lets go
// of its callbacks. While running it keeps itself alive; a suspended task
// lives as long as someone holds it. resume(), cancel() and the accessors are
// safe from any thread.
class HttpTask : public std::enable_shared_from_this<HttpTask>
{
public:
    enum class Kind { Data, Upload, Download };
    enum class State { Suspended, Running, Completed };

    // Data and upload tasks. `response` is empty when no HTTP answer arrived;
    // `object` is what the response serializer made of the body; `error` is
    // empty on success.
    using DataCompletion = std::function<void(const std::shared_ptr<HttpTask> &task,
                                              const std::optional<HttpResponse> &response,
                                              const QVariant &object,
                                              const std::optional<Error> &error)>;
    // Download tasks: called on the main thread once the body has been written
    // to `temporaryPath`, for an answer with status 200-299; answers where to
    // keep the file (an existing file there is replaced). An empty answer
    // keeps it nowhere: the completion then receives the temporary path,
    // which is deleted when the completion returns.
    using DownloadDestination = std::function<QString(const QString &temporaryPath,
                                                      const HttpResponse &response)>;
    // `filePath` is where the file was kept; empty on failure. A status
    // outside 200-299 fails with UnacceptableStatusCode and keeps no file.
    using DownloadCompletion = std::function<void(const std::shared_ptr<HttpTask> &task,
                                                  const std::optional<HttpResponse> &response,
                                                  const QString &filePath,
                                                  const std::optional<Error> &error)>;

    ~HttpTask();
    HttpTask(const HttpTask &) = delete;
    HttpTask &operator=(const HttpTask &) = delete;

    // Unique within the task's session, counting from 1.
    quint64 taskIdentifier() const;
    Kind kind() const;
    // The request as it was given to the session.
    HttpRequest originalRequest() const;
    // The head of the answer once it has arrived (status, URL after
    // redirects, header fields).
    std::optional<HttpResponse> response() const;
    State state() const;
    // The error the task completed with, if any.
    std::optional<Error> error() const;

    // Starts a suspended task (on the main thread; from another thread the
    // start is queued there). Does nothing otherwise.
    void resume();
    // Stops the task: a suspended or running task completes with the URL
    // error Cancelled, later on the main thread (never inside cancel()). On a
    // completed task it only records the request and passes it on to the
    // replacement (see replaceWith).
    void cancel();
    // True once cancel() has been called on this task.
    bool isCancelRequested() const;

    // Marks `next` as the task that carries this task's request on (a retry).
    // From then on cancel() of this task also cancels `next`; when this task
    // was cancelled before, `next` is cancelled at once and the observers are
    // not told. Observers run on the calling thread.
    void replaceWith(const std::shared_ptr<HttpTask> &next);
    std::shared_ptr<HttpTask> replacement() const;
    void addReplacementObserver(std::function<void(const std::shared_ptr<HttpTask> &next)> observer);

private:
    friend class HttpSessionManager;
    friend struct detail::HttpTaskPrivate;

    struct Handlers
    {
        ProgressHandler uploadProgress;
        ProgressHandler downloadProgress;
        DataCompletion dataCompletion;
        DownloadDestination destination;
        DownloadCompletion downloadCompletion;
    };

    HttpTask(quint64 identifier, Kind kind, HttpRequest request,
             std::shared_ptr<const detail::SessionContext> context, Handlers handlers);

    std::unique_ptr<detail::HttpTaskPrivate> d;
};

using HttpTaskPtr = std::shared_ptr<HttpTask>;

} // namespace platform

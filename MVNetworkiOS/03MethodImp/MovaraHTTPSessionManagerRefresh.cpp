// The completion rule of MovaraHTTPSessionManager: success, failure, or one
// token refresh followed by one retry.
#include "MVNetworkiOS/03MethodImp/MovaraHTTPSessionManager.h"

#include "MVNetworkiOS/01Interface/MVNetworkSourceInterface.h"
#include "MVNetworkiOS/02HttpClass/MVCommonHeaderPolicy.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/network/NetworkErrors.h"

#include <atomic>

namespace mvnetwork {

namespace {

// The refresh interface may answer on any thread; the caller hears on the
// main thread.
void onMainThread(std::function<void()> work)
{
    // Work already on the main thread runs at once, so the callback may be over before
    // onMainThread() returns; from another thread it is handed over to run there.
    if (platform::Dispatch::isMainThread())
        work();
    else
        platform::Dispatch::runOnMainThread(std::move(work));
}

} // namespace

// Judges the URL of the answer in its fully encoded form, so a fragment must be written
// percent-encoded and in the right case. With the fragment "/auth/refresh", an answer from
// ".../auth/refresh?x=1" is excluded and one from ".../Auth/refresh" is not.
bool MovaraHTTPSessionManager::needRefreshToken(const MVRefreshToken &refreshToken,
                                                const std::optional<platform::HttpResponse> &response) const
{
    if (!refreshToken)
        return false;
    if (!response || response->statusCode != 401)
        return false;
    const QString url = response->url.toString(QUrl::FullyEncoded);
    for (const QString &fragment : refreshToken->refreshTokenExcludedApiPathes()) {
        // An empty fragment is passed over because every string contains the empty string: one
        // blank entry would otherwise switch off refreshing for every URL.
        if (!fragment.isEmpty() && url.contains(fragment, Qt::CaseSensitive))
            return false;
    }
    return true;
}

void MovaraHTTPSessionManager::handleDataTask(const MVTask &task, const std::optional<platform::Error> &error,
                                              const MVFailureBlock &failure, const QVariant &responseObject,
                                              const MVSuccessBlock &success)
{
    // The error alone decides the branch. With an error and no failure callback nothing is called;
    // success never stands in for it.
    if (error) {
        if (failure)
            failure(task, *error);
    } else if (success) {
        success(task, responseObject);
    }
}

void MovaraHTTPSessionManager::handleDownloadTask(const MVTask &task, const std::optional<platform::Error> &error,
                                                  const MVFailureBlock &failure, const QString &filePath,
                                                  const MVDownloadSuccessBlock &success)
{
    if (error) {
        if (failure)
            failure(task, *error);
    } else if (success) {
        success(task, filePath);
    }
}

// True means this method has taken over the duty to answer the caller, through the retry's
// completion or one of the refresh callbacks; the calling completion must then stay silent. False
// means nothing was started and the calling completion must report the error itself. The resend
// under a replaced credential also returns true, although no refresh runs. `makeRetry` has to
// return an unstarted task, since it is linked and resumed here.
bool MovaraHTTPSessionManager::startRefreshIfNeeded(const MVTask &task, const std::optional<platform::Error> &error,
                                                    const MVRefreshToken &refreshToken, const QString &owner,
                                                    const MVFailureBlock &failure, RetryFactory makeRetry)
{
    // Only a complete 401 answer: a transfer that failed (no answer, cut off,
    // cancelled, timed out) says nothing about the token.
    if (!error || error->domain == platform::NetworkErrors::kUrlErrorDomain)
        return false;
    // needRefreshToken() also turns away a null `refreshToken`, so the dereferences below depend
    // on this test coming first.
    if (!task || task->isCancelRequested() || !needRefreshToken(refreshToken, task->response()))
        return false;
    // Another account signed in (or nobody is) since the request was made:
    // its 401 is the caller's answer; it is not sent with that credential.
    if (refreshToken->credentialOwner() != owner)
        return false;

    const MVTask first = task;
    // Sent with a credential that has been replaced since (another request's
    // refresh finished meanwhile): its 401 says nothing about the current
    // credential, so it goes once more with that one, starting no refresh.
    if (auto *source = dynamic_cast<MVNetworkSourceInterface *>(refreshToken.get())) {
        // Only a refresh interface that is also a network source can be asked about its common
        // header. For others the cast gives null and the normal refresh below goes ahead.
        if (const auto again = MVCommonHeaderPolicy::withReplacedCommonHeader(first->originalRequest(), *source)) {
            const MVTask retry = makeRetry(*again);
            // Linked before it is resumed, so the running retry can already be reached through the
            // first task.
            first->replaceWith(retry);
            retry->resume();
            return true;
        }
    }
    // Shared by both callbacks so that the first answer wins: exchange(true) gives back the old
    // value, false for the first call and true for any later one, which then returns. It is atomic
    // because the two may arrive on different threads.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    // Copied because the callbacks may run after this method has returned, when the `error`
    // reference may no longer be valid.
    const platform::Error unauthorized = *error;
    refreshToken->refreshTokenWithOldRequest(
        first->originalRequest(),
        [answered, first, failure, makeRetry, refreshToken, owner, unauthorized](const platform::HttpRequest &request) {
            if (answered->exchange(true))
                return;
            // The owner is compared again because the test above was made before the refresh
            // began. A retry now would send the old account's request under another credential, so
            // the caller gets the original 401 error instead.
            if (refreshToken->credentialOwner() != owner) {
                // The account changed while the token was refreshed.
                onMainThread([first, failure, unauthorized] {
                    if (failure)
                        failure(first, unauthorized);
                });
                return;
            }
            // Cancelling during the refresh reaches only the first task, as no retry exists yet,
            // so its flag has to be read here before one is made.
            if (first->isCancelRequested()) {
                onMainThread([first, failure] {
                    if (failure)
                        failure(first, platform::NetworkErrors::urlError(platform::NetworkErrors::Cancelled,
                                                                         QStringLiteral("cancelled"),
                                                                         first->originalRequest().url));
                });
                return;
            }
            const MVTask retry = makeRetry(request);
            first->replaceWith(retry); // the table and cancel() now reach the retry
            retry->resume();
        },
        [answered, first, failure](const platform::Error &refreshError) {
            if (answered->exchange(true))
                return;
            onMainThread([first, failure, refreshError] {
                if (failure)
                    failure(first, refreshError);
            });
        });
    // Returned without waiting for the refresh; the outcome reaches the caller through the
    // callbacks above.
    return true;
}

// Builds the completion for the first sending of a data or upload task. `upload` is remembered
// only to choose the kind of task a retry becomes.
platform::HttpTask::DataCompletion MovaraHTTPSessionManager::dataCompletion(
    bool upload, MVProgressBlock uploadProgress, MVProgressBlock downloadProgress, MVSuccessBlock success,
    MVFailureBlock failure, MVRefreshToken refreshToken)
{
    // Null when this manager is not owned by a shared_ptr: then no retry.
    auto self = std::static_pointer_cast<MovaraHTTPSessionManager>(weak_from_this().lock());
    // Read while the completion is being built, so it names the account the request belongs to.
    // Read on arrival of the 401 instead, it would always match the current owner and an account
    // change would go unnoticed.
    const QString owner = refreshToken ? refreshToken->credentialOwner() : QString();
    // The captured `self` is a shared pointer, so the manager stays alive for as long as this
    // completion is held.
    return [self, upload, uploadProgress, downloadProgress, success, failure, refreshToken, owner](
               const MVTask &task, const std::optional<platform::HttpResponse> &, const QVariant &object,
               const std::optional<platform::Error> &error) {
        if (!error) {
            if (success)
                success(task, object);
            return;
        }
        // The factory uses `self` without a test; that holds because it is handed on only after
        // the null check below.
        const RetryFactory makeRetry = [self, upload, uploadProgress, downloadProgress, success,
                                        failure](const platform::HttpRequest &request) {
            // The retry's result goes straight to the caller: no second refresh.
            auto completion = [success, failure](const MVTask &retry, const std::optional<platform::HttpResponse> &,
                                                 const QVariant &retryObject,
                                                 const std::optional<platform::Error> &retryError) {
                handleDataTask(retry, retryError, failure, retryObject, success);
            };
            return upload ? self->uploadTask(request, uploadProgress, completion)
                          : self->dataTask(request, uploadProgress, downloadProgress, completion);
        };
        // A null `self` skips the refresh, and the error then goes straight to the caller.
        if (self && self->startRefreshIfNeeded(task, error, refreshToken, owner, failure, makeRetry))
            return;
        if (failure)
            failure(task, *error);
    };
}

// The download twin of dataCompletion(): it differs in handing on a file path instead of a
// response object and in retrying with a download task.
platform::HttpTask::DownloadCompletion MovaraHTTPSessionManager::downloadCompletion(
    MVProgressBlock progress, MVDestinationBlock destination, MVDownloadSuccessBlock success,
    MVFailureBlock failure, MVRefreshToken refreshToken)
{
    auto self = std::static_pointer_cast<MovaraHTTPSessionManager>(weak_from_this().lock());
    // Without a refresh interface the owner stays empty and is never compared, because
    // needRefreshToken() refuses first.
    const QString owner = refreshToken ? refreshToken->credentialOwner() : QString();
    return [self, progress, destination, success, failure, refreshToken, owner](
               const MVTask &task, const std::optional<platform::HttpResponse> &, const QString &filePath,
               const std::optional<platform::Error> &error) {
        if (!error) {
            if (success)
                success(task, filePath);
            return;
        }
        const RetryFactory makeRetry = [self, progress, destination, success,
                                        failure](const platform::HttpRequest &request) {
            return self->downloadTask(
                request, progress, destination,
                [success, failure](const MVTask &retry, const std::optional<platform::HttpResponse> &,
                                   const QString &retryPath, const std::optional<platform::Error> &retryError) {
                    // Reports the retry's own path; the path given to the first completion is not
                    // used once a retry takes over.
                    handleDownloadTask(retry, retryError, failure, retryPath, success);
                });
        };
        if (self && self->startRefreshIfNeeded(task, error, refreshToken, owner, failure, makeRetry))
            return;
        if (failure)
            failure(task, *error);
    };
}

} // namespace mvnetwork

/*
 * Turns a path, headers and parameters into a GET, POST, read-only POST or upload call on the
 * network library. Each send method first calls prepare, which builds the URL, merges the
 * parameters and decides whether credentials and the token refresh go along, then hands over the
 * result with the caller's blocks wrapped to fit the library's signatures. The settings source is
 * looked up again for each request, whereas the refresh interface is a member that stays until its
 * setter replaces it.
 */
#include "app/services/network/NetworkHelperBase.h"

#include "app/services/Global.h"

#include "MVNetworkiOS/02HttpClass/MVCommonHeaderPolicy.h"

NetworkHelperBase::NetworkHelperBase()
    : MVBaseHTTPJsonNetworkHelper(0)
{
    // A helper built before a source is registered keeps an empty refresh interface. Its later
    // requests can carry the common header but get no refresh until setRefreshTokenInterface is
    // called.
    m_refreshTokenInterface = mvnetwork::MVGlobalNetworkSetting::sharedSetting()->networkSettingSource();
}

mvnetwork::MVHeaders NetworkHelperBase::buildHeaders(const mvnetwork::MVHeaders &headers,
                                                     const QString &urlString) const
{
    const auto source = networkGlobalNetworkSeeting()->networkSettingSource();
    if (!source)
        return headers;
    // The credential rule judges a full URL, so an empty one is replaced by the API's root address
    // before the check.
    const QString target = urlString.isEmpty() ? source->buildUrlByPath(QStringLiteral("/")) : urlString;
    return mvnetwork::MVCommonHeaderPolicy::headersFor(target, source.get(), headers);
}

QVariantMap NetworkHelperBase::constructParameters(const QVariantMap &parameters) const
{
    // insert() replaces an existing key, so a caller's own "appName" wins: {"appName": "x",
    // "page": 2} comes back unchanged, while {"page": 2} gains the app's name.
    QVariantMap result{{QStringLiteral("appName"), Global::appName()}};
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
        result.insert(it.key(), it.value());
    return result;
}

NetworkHelperBase::Prepared NetworkHelperBase::prepare(const QString &path, const mvnetwork::MVHeaders &header,
                                                       const QVariantMap &parameter) const
{
    Prepared prepared;
    prepared.urlString = getUrlByPath(path);
    prepared.parameters = constructParameters(parameter);
    // One check of the credential rule decides both the common header and
    // the refresh: a foreign 401 says nothing about our token. An empty URL
    // never passes it; the library then fails the request later, on the
    // main thread.
    const auto source = networkGlobalNetworkSeeting()->networkSettingSource();
    // buildHeaders is not used here because it returns only the merged headers, and the refresh
    // below needs the outcome of the check itself.
    if (source && mvnetwork::MVCommonHeaderPolicy::appliesTo(prepared.urlString, *source)) {
        prepared.headers = mvnetwork::MVCommonHeaderPolicy::laidOverCommonHeader(*source, header);
        prepared.refreshToken = m_refreshTokenInterface;
    } else {
        // The caller's fields pass unchanged, including an authorization field it may have set
        // itself. refreshToken keeps its default value, so the library gets no refresh interface
        // for this request.
        prepared.headers = header;
    }
    return prepared;
}

mvnetwork::MVSuccessBlock NetworkHelperBase::forwardSuccess(SuccessBlock success)
{
    // The library always receives a callable wrapper, and the caller's block is tested only when
    // the answer comes, so a null block is allowed. The task is dropped because SuccessBlock has
    // no place for it.
    return [success = std::move(success)](const mvnetwork::MVTask &, const QVariant &object) {
        if (success)
            success(object);
    };
}

mvnetwork::MVFailureBlock NetworkHelperBase::forwardFailure(FailureBlock failure)
{
    return [failure = std::move(failure)](const mvnetwork::MVTask &, const platform::Error &error) {
        if (failure)
            failure(error);
    };
}

void NetworkHelperBase::sendGetRequestByPath(const QString &path, const mvnetwork::MVHeaders &header,
                                             const QVariantMap &parameter, SuccessBlock success,
                                             FailureBlock failure)
{
    const Prepared prepared = prepare(path, header, parameter);
    networkMethod()->doGet(prepared.urlString, getTimeoutByInputTimeout(0), prepared.headers,
                           prepared.parameters, nullptr, forwardSuccess(std::move(success)),
                           forwardFailure(std::move(failure)), prepared.refreshToken);
}

// Meant for requests that change something on the server. One that only reads belongs in
// sendReadRequestByPath, which prepares it in the same way but lets it be sent again.
void NetworkHelperBase::sendPostRequestByPath(const QString &path, const mvnetwork::MVHeaders &header,
                                              const QVariantMap &parameter, SuccessBlock success,
                                              FailureBlock failure)
{
    const Prepared prepared = prepare(path, header, parameter);
    networkMethod()->doPost(prepared.urlString, getTimeoutByInputTimeout(0), prepared.headers,
                            prepared.parameters, nullptr, forwardSuccess(std::move(success)),
                            forwardFailure(std::move(failure)), prepared.refreshToken);
}

void NetworkHelperBase::sendReadRequestByPath(const QString &path, const mvnetwork::MVHeaders &header,
                                              const QVariantMap &parameter, SuccessBlock success,
                                              FailureBlock failure)
{
    const Prepared prepared = prepare(path, header, parameter);
    networkMethod()->doReadOnlyPost(prepared.urlString, getTimeoutByInputTimeout(0), prepared.headers,
                                    prepared.parameters, nullptr, forwardSuccess(std::move(success)),
                                    forwardFailure(std::move(failure)), prepared.refreshToken);
}

void NetworkHelperBase::sendUploadRequestByPath(const QString &path, const mvnetwork::MVHeaders &header,
                                                const QVariantMap &parameter, const FormDatas &formDatas,
                                                mvnetwork::MVProgressBlock progress, SuccessBlock success,
                                                FailureBlock failure)
{
    const Prepared prepared = prepare(path, header, parameter);
    // Null items are skipped and the others keep their order; if all are null, the upload goes out
    // with an empty part list. Only shared pointers are copied, not the file contents.
    mvnetwork::MVMultipartFormDatas parts;
    for (const auto &item : formDatas)
        if (item)
            parts << item;
    networkMethod()->doUpload(prepared.urlString, getTimeoutByInputTimeout(0), prepared.headers,
                              prepared.parameters, parts, std::move(progress),
                              forwardSuccess(std::move(success)), forwardFailure(std::move(failure)),
                              prepared.refreshToken);
}

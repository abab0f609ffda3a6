#pragma once

#include "MVNetworkiOS/01Interface/MVNetworkSourceInterface.h"

#include "platform/network/HttpRequest.h"

#include <QString>

#include <optional>

namespace mvnetwork {

// Where the source's common header (the user's authorization) may go: only
// over https, to the scheme, host and port of the source's own base URL
// (buildUrlByPath("/")). A full URL to any other host, plain http, or a
// source whose base URL is not https never receives it; such requests also
// get no refresh interface, since a foreign 401 says nothing about our token.
// Every path of the app that adds the common header uses this rule.
class MVCommonHeaderPolicy
{
public:
    static bool appliesTo(const QString &urlString, MVNetworkBuildBaseUrl &source);

    // `headers` laid over the source's common header when the rule allows it
    // (a given field replaces a common field of the same name, compared
    // without regard to case), else `headers` alone.
    static MVHeaders headersFor(const QString &urlString, MVNetworkSourceInterface *source,
                                const MVHeaders &headers);
    // The same merge without the check, for a caller that has just made it
    // (appliesTo answered true for the request's URL).
    static MVHeaders laidOverCommonHeader(MVNetworkSourceInterface &source, const MVHeaders &headers);

    // `sent` with the source's current common header, when `sent` went to
    // the source's origin carrying every current common field and at least
    // one of them has been replaced since (a refresh finished while it was
    // out). Otherwise none: nobody signed in, a request sent without the
    // credential, or one sent with the current credential.
    static std::optional<platform::HttpRequest> withReplacedCommonHeader(const platform::HttpRequest &sent,
                                                                         MVNetworkSourceInterface &source);
};

} // namespace mvnetwork

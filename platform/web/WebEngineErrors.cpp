#include "platform/web/WebEngineErrors.h"

#include "platform/network/NetworkErrors.h"
#include "platform/web/WebView.h"

namespace platform::web {

namespace {

using namespace NetworkErrors;

// The engine's network error codes, grouped in ranges of a hundred: -1 to
// -99 general, -100s connection, -200s certificate, -300s HTTP, -800s host
// name resolution.
UrlError urlErrorOfEngineCode(int code)
{
    switch (code) {
    case -7:   // timed out
    case -118: // connection timed out
        return TimedOut;
    case -21:  // network changed
    case -100: // connection closed
    case -101: // connection reset
    case -103: // connection aborted
        return NetworkConnectionLost;
    case -102: // connection refused
    case -104: // connection failed
    case -108: // address invalid
    case -109: // address unreachable
    case -111: // tunnel connection failed
    case -120: // SOCKS connection failed
    case -121: // SOCKS host unreachable
    case -130: // proxy connection failed
        return CannotConnectToHost;
    case -105: // name not resolved
    case -137: // name resolution failed
        return CannotFindHost;
    case -106: // internet disconnected
        return NotConnectedToInternet;
    case -107: // TLS protocol error
    case -110: // client certificate needed
    case -112: // no TLS versions enabled
    case -113: // TLS version or cipher mismatch
    case -117: // bad client certificate
        return SecureConnectionFailed;
    case -300: // invalid URL
        return BadUrl;
    case -301: // disallowed scheme
    case -302: // unknown scheme
        return UnsupportedUrl;
    case -310: // too many redirects
        return TooManyRedirects;
    case -311: // unsafe redirect
        return RedirectRefused;
    default:
        break;
    }
    if (code <= -200 && code > -300)
        return ServerCertificateUntrusted;
    if (code <= -320 && code > -400)
        return BadServerResponse;
    if (code <= -800 && code > -900)
        return CannotFindHost;
    return Unknown;
}

} // namespace

Error describedEngineError(const Error &engineError)
{
    if (engineError.domain == kWebViewErrorDomain)
        return engineError;
    Error described = engineError;
    described.description = localizedDescription(urlErrorOfEngineCode(engineError.code));
    return described;
}

} // namespace platform::web

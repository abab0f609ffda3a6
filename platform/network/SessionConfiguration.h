#pragma once

namespace platform {

// TLS protocol versions in the phone platform's numbering, as callers pass
// them around.
namespace TlsProtocolVersion {
inline constexpr int TLSv12 = 8;
inline constexpr int TLSv13 = 10;
} // namespace TlsProtocolVersion

// The settings of one session. Every session is ephemeral: no cookies, no
// response cache and no credentials are kept anywhere.
struct SessionConfiguration
{
    // Seconds without progress before a request whose own time-out is 0
    // fails with TimedOut.
    double timeoutIntervalForRequest = 60.0;
    // The lowest TLS version accepted. TLS 1.2 is the floor: any smaller or
    // unknown number still means TLS 1.2 (a setting can make TLS stricter,
    // never weaker); TLSv13 requires TLS 1.3.
    int tlsMinimumProtocolVersion = TlsProtocolVersion::TLSv12;
};

} // namespace platform

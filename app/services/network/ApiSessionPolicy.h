#pragma once

#include "platform/foundation/Error.h"
#include "platform/network/HttpSessionManager.h"

#include <optional>

// The rules every session of the app's own to the mobile API follows
// (LPBaseAPIManager, HTTPManager):
// - the server must be the mobile API host: a trust hook refuses any other
//   server, on top of the platform's verification of the chain and host
//   name (it cannot accept what the platform refused);
// - no answer is cached;
// - a request goes only to the API's https origin: a path that would resolve
//   elsewhere (a full URL, "//host/...") is refused before anything is sent.
namespace ApiSessionPolicy {

void apply(platform::HttpSessionManager &session);
platform::ServerTrustHook serverTrustHook();
bool isApiUrl(const QString &absoluteUrl);
// An error (URL domain, BadUrl) when `path` does not resolve to the API.
std::optional<platform::Error> checkPath(const platform::HttpSessionManager &session, const QString &path);

} // namespace ApiSessionPolicy

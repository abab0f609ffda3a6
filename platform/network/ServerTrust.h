#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

#include <functional>

namespace platform {

// What a session's trust hook sees of a server. The hook runs on the main
// thread only after the platform's own verification (chain to a trusted
// root, host name) has passed, and before any part of the answer is
// delivered. Answering false fails the request with SecureConnectionFailed;
// the hook has no way to accept a server the platform refused.
struct ServerTrustChallenge
{
    QString host;                              // the host the request asked for
    int port = -1;
    QList<QSslCertificate> peerCertificateChain; // leaf first
};

using ServerTrustHook = std::function<bool(const ServerTrustChallenge &)>;

} // namespace platform

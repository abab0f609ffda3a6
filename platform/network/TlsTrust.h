#pragma once

#include "platform/network/SessionConfiguration.h"

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace platform {

// The TLS settings of every request: TLS 1.2 or later, the full certificate
// chain must lead to a trusted root and match the host name. Nothing in the
// app can switch verification off or accept an untrusted certificate.
//
// The app trusts the system's roots, and the roots the user names for
// OpenSSL programs with the environment variables SSL_CERT_FILE (a PEM
// bundle) and SSL_CERT_DIR (folders of PEM files, ':'-separated), as other
// programs on the desktop do; Qt itself reads only the system's folders.
// Tests that talk to a local HTTPS server add their throw-away CA with
// setAdditionalCaCertificates(); no production code calls it. Safe from any
// thread.
class TlsTrust
{
public:
    // Extra roots trusted besides the system's (empty by default; an empty
    // list removes them). Applies to requests started afterwards.
    static void setAdditionalCaCertificates(const QList<QSslCertificate> &certificates);
    static QList<QSslCertificate> additionalCaCertificates();

    // The configuration a request is sent with.
    static QSslConfiguration configuration(int tlsMinimumProtocolVersion = TlsProtocolVersion::TLSv12);
};

} // namespace platform

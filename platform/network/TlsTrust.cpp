#include "platform/network/TlsTrust.h"

#include <QMutex>

namespace platform {

namespace {

QMutex &trustMutex()
{
    static QMutex mutex;
    return mutex;
}

QList<QSslCertificate> &additionalRoots()
{
    static QList<QSslCertificate> roots;
    return roots;
}

// The system roots plus the additional ones, built once per change: reading
// the system store takes far longer than a request.
QList<QSslCertificate> &mergedRoots()
{
    static QList<QSslCertificate> roots;
    return roots;
}

} // namespace

void TlsTrust::setAdditionalCaCertificates(const QList<QSslCertificate> &certificates)
{
    const QList<QSslCertificate> merged =
        certificates.isEmpty() ? QList<QSslCertificate>() : QSslConfiguration::systemCaCertificates() + certificates;
    QMutexLocker lock(&trustMutex());
    additionalRoots() = certificates;
    mergedRoots() = merged;
}

QList<QSslCertificate> TlsTrust::additionalCaCertificates()
{
    QMutexLocker lock(&trustMutex());
    return additionalRoots();
}

QSslConfiguration TlsTrust::configuration(int tlsMinimumProtocolVersion)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setProtocol(tlsMinimumProtocolVersion == TlsProtocolVersion::TLSv13 ? QSsl::TlsV1_3OrLater
                                                                               : QSsl::TlsV1_2OrLater);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    QMutexLocker lock(&trustMutex());
    if (!mergedRoots().isEmpty())
        config.setCaCertificates(mergedRoots());
    return config;
}

} // namespace platform

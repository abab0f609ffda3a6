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

} // namespace

void TlsTrust::setAdditionalCaCertificates(const QList<QSslCertificate> &certificates)
{
    QMutexLocker lock(&trustMutex());
    additionalRoots() = certificates;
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
    const QList<QSslCertificate> extra = additionalCaCertificates();
    if (!extra.isEmpty())
        config.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    return config;
}

} // namespace platform

#include "platform/network/TlsTrust.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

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

// The system roots plus the user's and the additional ones, built once per
// change: reading the system store takes far longer than a request. Empty
// while there are only the system's roots (Qt then finds them itself).
QList<QSslCertificate> &mergedRoots()
{
    static QList<QSslCertificate> roots;
    return roots;
}

bool isSystemStore(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical == QFileInfo(QStringLiteral("/etc/ssl/certs/ca-certificates.crt")).canonicalFilePath()
           || canonical == QFileInfo(QStringLiteral("/etc/ssl/certs")).canonicalFilePath();
}

// The roots SSL_CERT_FILE and SSL_CERT_DIR name that the system store does
// not hold, read once. The system store named there adds nothing, and is
// not read for it.
const QList<QSslCertificate> &userRoots()
{
    static const QList<QSslCertificate> roots = [] {
        QList<QSslCertificate> named;
        const QString file = qEnvironmentVariable("SSL_CERT_FILE");
        if (!file.isEmpty() && !isSystemStore(file))
            named += QSslCertificate::fromPath(file, QSsl::Pem);
        const QStringList folders = qEnvironmentVariable("SSL_CERT_DIR").split(QLatin1Char(':'), Qt::SkipEmptyParts);
        for (const QString &folder : folders) {
            if (isSystemStore(folder))
                continue;
            for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::Files | QDir::Readable))
                named += QSslCertificate::fromPath(entry.filePath(), QSsl::Pem);
        }
        if (named.isEmpty())
            return named;
        const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
        const QSet<QSslCertificate> known(system.begin(), system.end());
        QList<QSslCertificate> added;
        for (const QSslCertificate &certificate : named) {
            if (!known.contains(certificate) && !added.contains(certificate))
                added << certificate;
        }
        return added;
    }();
    return roots;
}

QList<QSslCertificate> mergedWith(const QList<QSslCertificate> &additional)
{
    const QList<QSslCertificate> extra = userRoots() + additional;
    return extra.isEmpty() ? QList<QSslCertificate>() : QSslConfiguration::systemCaCertificates() + extra;
}

} // namespace

void TlsTrust::setAdditionalCaCertificates(const QList<QSslCertificate> &certificates)
{
    const QList<QSslCertificate> merged = mergedWith(certificates);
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
    // The user's roots join the system's before the first request.
    static const bool userRootsMerged = [] {
        if (!userRoots().isEmpty()) {
            const QList<QSslCertificate> merged = mergedWith(TlsTrust::additionalCaCertificates());
            QMutexLocker lock(&trustMutex());
            mergedRoots() = merged;
        }
        return true;
    }();
    (void)userRootsMerged;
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

#pragma once

#include "platform/network/TlsTrust.h"
#include "tests/service/LocalService.h"

#include <QSslCertificate>
#include <QTest>

#include <functional>

namespace kova::test {

// Trusts the local service's throw-away CA for the lifetime of the scope
// (the only way a test server becomes trusted).
class TrustLocalService
{
public:
    explicit TrustLocalService(const LocalService &service)
    {
        platform::TlsTrust::setAdditionalCaCertificates(
            QSslCertificate::fromData(service.caCertificatePem(), QSsl::Pem));
    }
    ~TrustLocalService() { platform::TlsTrust::setAdditionalCaCertificates({}); }
    TrustLocalService(const TrustLocalService &) = delete;
    TrustLocalService &operator=(const TrustLocalService &) = delete;
};

// Runs the event loop until `done` holds; the bound only stops a broken
// test from hanging (requests go to loopback and answer in milliseconds).
inline bool waitUntil(const std::function<bool()> &done, int boundMs = 10000)
{
    return QTest::qWaitFor(done, boundMs);
}

// Lets queued main-thread work run, and finished replies be deleted,
// without waiting for anything.
inline void drainEvents()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace kova::test

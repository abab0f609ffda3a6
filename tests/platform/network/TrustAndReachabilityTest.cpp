/*
 * Checks settings that hold for the whole process: the TLS configuration, the extra root
 * certificates, the header names that count as credentials and the reachability override. Each is
 * changed through static calls and read back through the same class or, for reachability, through
 * a monitor and the notifications it posts. Since such state outlives a test, the order of the
 * calls matters, and the roots and the override are put back at the end.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/network/CredentialHeaderFields.h"
#include "platform/network/Reachability.h"
#include "platform/network/TlsTrust.h"
#include "tests/service/LocalService.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(TlsTrustTest, EveryConfigurationVerifiesPeersWithTls12AtLeast)
{
    // Every one of these values must give the same floor of TLS 1.2, so a low or odd version
    // cannot weaken the connection. The value is streamed into the message to show which round
    // failed.
    for (int version : {0, 4, 7, TlsProtocolVersion::TLSv12}) {
        const QSslConfiguration config = TlsTrust::configuration(version);
        EXPECT_EQ(config.protocol(), QSsl::TlsV1_2OrLater) << version;
        EXPECT_EQ(config.peerVerifyMode(), QSslSocket::VerifyPeer) << version;
    }
    EXPECT_EQ(TlsTrust::configuration(TlsProtocolVersion::TLSv13).protocol(), QSsl::TlsV1_3OrLater);
}

TEST(TlsTrustTest, ExtraRootsAreTrustedOnlyWhileSet)
{
    // Needs a process in which no earlier test has left extra roots behind.
    EXPECT_TRUE(TlsTrust::additionalCaCertificates().isEmpty());
    kova::test::LocalService service;
    const QSslCertificate extra(service.caCertificatePem(), QSsl::Pem);
    // Text that cannot be parsed gives a null certificate, and the checks below would then say
    // nothing about the service's root.
    ASSERT_FALSE(extra.isNull());
    // Shows that the root is not trusted beforehand, so the later match must come from the call
    // that adds it.
    EXPECT_FALSE(TlsTrust::configuration().caCertificates().contains(extra));
    TlsTrust::setAdditionalCaCertificates({extra});
    EXPECT_TRUE(TlsTrust::configuration().caCertificates().contains(extra));
    TlsTrust::setAdditionalCaCertificates({});
    EXPECT_FALSE(TlsTrust::configuration().caCertificates().contains(extra));
}

TEST(CredentialHeaderFieldsTest, AuthorizationByDefaultAndConfigurable)
{
    // The lower-case spelling shows that names are compared without regard to case. This has to
    // run before setNames replaces the default list.
    EXPECT_TRUE(CredentialHeaderFields::isCredentialField(QStringLiteral("authorization")));
    EXPECT_FALSE(CredentialHeaderFields::isCredentialField(QStringLiteral("Accept")));
    CredentialHeaderFields::setNames({QStringLiteral("Authorization"), QStringLiteral("X-Access-Token")});
    HttpHeaderFields fields;
    fields.setValue(QStringLiteral("x-access-token"), QStringLiteral("t"));
    EXPECT_TRUE(CredentialHeaderFields::containsCredential(fields));
    CredentialHeaderFields::setNames({});
    EXPECT_FALSE(CredentialHeaderFields::containsCredential(fields));
}

TEST(ReachabilityTest, TheOverridePinsTheStatusAndIsAnnounced)
{
    Reachability monitor(QStringLiteral("www.example.test"));
    QList<int> announced;
    // The monitor is passed as the sender, so announcements from another Reachability object are
    // not counted here.
    const auto token = NotificationCenter::defaultCenter().addObserver(
        &announced, Reachability::changedNotification(),
        [&announced](const Notification &note) { announced << note.userInfo.value(QStringLiteral("status")).toInt(); },
        &monitor);

    Reachability::setOverride(Reachability::NotReachable);
    EXPECT_FALSE(monitor.isReachable());
    EXPECT_EQ(monitor.currentStatus(), Reachability::NotReachable);
    Reachability::setOverride(Reachability::ReachableViaWWAN);
    EXPECT_TRUE(monitor.isReachable());
    // Lifting the override is announced too, as the third entry. Its value depends on the network
    // of the machine, so only the first two values are compared and the third is merely counted.
    Reachability::setOverride(std::nullopt);
    EXPECT_EQ(announced.mid(0, 2), (QList<int>{Reachability::NotReachable, Reachability::ReachableViaWWAN}));
    EXPECT_EQ(announced.size(), 3);
    // The observer writes to a local list by reference, so it must be gone before the test
    // returns.
    NotificationCenter::defaultCenter().removeObserver(token);
}

} // namespace

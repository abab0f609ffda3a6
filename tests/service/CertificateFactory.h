#pragma once

#include <QByteArray>

#include <optional>

namespace kova::test {

// A certificate chain made for one test run: a self-signed CA and a server
// certificate it signed for the loopback names (IP 127.0.0.1 and DNS
// localhost), valid from an hour ago for a day. Every call makes new keys and
// a CA with its own name, so no two chains trust each other.
struct LoopbackCertificates {
    QByteArray caCertificatePem;
    QByteArray serverCertificatePem;
    QByteArray serverPrivateKeyPem;   // unencrypted PKCS#8; lives only in memory
};

namespace CertificateFactory {

// nullopt when OpenSSL fails at any step.
std::optional<LoopbackCertificates> makeLoopbackCertificates();

} // namespace CertificateFactory
} // namespace kova::test

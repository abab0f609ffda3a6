/*
 * Builds a throwaway certificate chain in memory with OpenSSL: a CA that signs itself and a server
 * certificate signed by that CA. Both certificates go through the same builder, which differs only
 * in who signs and which extensions are set, so the CA has to be finished before the server
 * certificate can refer to its name and key identifier. OpenSSL objects are held by owning
 * pointers, and a failure at any step empties the whole result instead of giving a partial chain.
 */
#include "tests/service/CertificateFactory.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace kova::test {
namespace {

struct PkeyFree { void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); } };
struct X509Free { void operator()(X509 *p) const { X509_free(p); } };
struct BioFree { void operator()(BIO *p) const { BIO_free(p); } };
struct ExtensionFree { void operator()(X509_EXTENSION *p) const { X509_EXTENSION_free(p); } };

using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Certificate = std::unique_ptr<X509, X509Free>;

// Starting an hour in the past keeps a peer whose clock runs slightly behind from seeing the
// certificate as not yet valid.
constexpr long kValidBeforeNowSeconds = 60 * 60;
constexpr long kValidAfterNowSeconds = 24 * 60 * 60;

// Gives an empty pointer when key generation fails; the caller checks for that.
Pkey makeKey()
{
    return Pkey(EVP_EC_gen("P-256"));
}

// Draws 64 random bits and clears the top one, so a first byte of 0xC5 becomes 0x45 and the number
// stays below 2^63.
bool setRandomSerial(X509 *certificate)
{
    unsigned char bytes[8];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return false;
    bytes[0] &= 0x7f;   // serial numbers are positive
    BIGNUM *number = BN_bin2bn(bytes, sizeof bytes, nullptr);
    if (!number)
        return false;
    // X509_get_serialNumber returns the certificate's own integer, so the conversion writes
    // straight into it and there is nothing to set afterwards.
    const bool ok = BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate)) != nullptr;
    BN_free(number);
    return ok;
}

bool setCommonName(X509_NAME *name, const QByteArray &commonName)
{
    // A length of -1 makes OpenSSL measure the text up to its terminating NUL.
    return X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                                      reinterpret_cast<const unsigned char *>("kova tests"), -1, -1, 0) == 1
        && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                      reinterpret_cast<const unsigned char *>(commonName.constData()),
                                      -1, -1, 0) == 1;
}

// Builds one extension from its configuration text. The context supplies what the text only refers
// to: "hash" is computed from the subject's public key and "keyid" is read from the issuer.
bool addExtension(X509 *certificate, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    std::unique_ptr<X509_EXTENSION, ExtensionFree> extension(
        X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    // X509_add_ext stores a copy, so the local extension is still freed here.
    return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

// A v3 certificate for `subjectKey`, named `commonName`, issued by `issuer`
// (itself when null) and signed with `issuerKey`.
Certificate makeCertificate(EVP_PKEY *subjectKey, const QByteArray &commonName, X509 *issuer,
                            EVP_PKEY *issuerKey, bool authority)
{
    Certificate certificate(X509_new());
    // Version numbers count from zero, so 2 means v3, which extensions require. The public key has
    // to be set here, before the subject key identifier is hashed from it.
    if (!certificate || X509_set_version(certificate.get(), 2) != 1 || !setRandomSerial(certificate.get())
        || !X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -kValidBeforeNowSeconds)
        || !X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kValidAfterNowSeconds)
        || X509_set_pubkey(certificate.get(), subjectKey) != 1
        || !setCommonName(X509_get_subject_name(certificate.get()), commonName))
        return {};

    // For a self-signed certificate the issuer is the certificate itself, whose subject name was
    // filled in just above.
    X509 *signer = issuer ? issuer : certificate.get();
    if (X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer)) != 1)
        return {};

    // Every certificate gets this first: "keyid:always" on the server certificate fails unless its
    // issuer carries a key identifier.
    bool ok = addExtension(certificate.get(), signer, NID_subject_key_identifier, "hash");
    if (authority) {
        ok = ok && addExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:TRUE")
            && addExtension(certificate.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        // Clients match the host they connected to against the subject alternative names, so both
        // loopback forms are listed.
        ok = ok && addExtension(certificate.get(), signer, NID_authority_key_identifier, "keyid:always")
            && addExtension(certificate.get(), signer, NID_basic_constraints, "critical,CA:FALSE")
            && addExtension(certificate.get(), signer, NID_key_usage, "critical,digitalSignature")
            && addExtension(certificate.get(), signer, NID_ext_key_usage, "serverAuth")
            && addExtension(certificate.get(), signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    }
    // Signing comes last because the signature covers all fields and extensions set before.
    // X509_sign returns the signature's size, so failure is 0 and success is not 1.
    if (!ok || X509_sign(certificate.get(), issuerKey, EVP_sha256()) == 0)
        return {};
    return certificate;
}

// Runs a PEM writer, which must return 1 on success, against a memory BIO. Any failure gives an
// empty array.
template<typename Write>
QByteArray toPem(Write write)
{
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    if (!bio || write(bio.get()) != 1)
        return {};
    char *data = nullptr;
    // The pointer refers to the BIO's own memory, so the bytes are copied out before the BIO is
    // freed on return.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return length > 0 ? QByteArray(data, static_cast<qsizetype>(length)) : QByteArray();
}

// Six random bytes become 12 hex digits; empty on failure.
QByteArray randomTag()
{
    unsigned char bytes[6];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char *>(bytes), sizeof bytes).toHex();
}

} // namespace

std::optional<LoopbackCertificates> CertificateFactory::makeLoopbackCertificates()
{
    const QByteArray tag = randomTag();
    Pkey caKey = makeKey();
    Pkey serverKey = makeKey();
    if (tag.isEmpty() || !caKey || !serverKey)
        return std::nullopt;

    // The CA's name is unique so that a client trusting one run's CA can
    // never mistake another run's CA for it.
    Certificate ca = makeCertificate(caKey.get(), "kova test CA " + tag, nullptr, caKey.get(), true);
    if (!ca)
        return std::nullopt;
    // The server certificate holds the server's public key but is signed with the CA's private
    // key. That CA key is not part of the result and is freed on return.
    Certificate server = makeCertificate(serverKey.get(), "localhost", ca.get(), caKey.get(), false);
    if (!server)
        return std::nullopt;

    LoopbackCertificates result;
    result.caCertificatePem = toPem([&](BIO *bio) { return PEM_write_bio_X509(bio, ca.get()); });
    result.serverCertificatePem = toPem([&](BIO *bio) { return PEM_write_bio_X509(bio, server.get()); });
    // No cipher and no passphrase are passed, so the key is written unencrypted.
    result.serverPrivateKeyPem = toPem([&](BIO *bio) {
        return PEM_write_bio_PrivateKey(bio, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    if (result.caCertificatePem.isEmpty() || result.serverCertificatePem.isEmpty()
        || result.serverPrivateKeyPem.isEmpty())
        return std::nullopt;
    return result;
}

} // namespace kova::test

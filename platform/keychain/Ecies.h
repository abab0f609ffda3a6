#pragma once

#include <QByteArray>

#include <memory>
#include <optional>

struct evp_pkey_st;

// Hybrid public-key encryption of keychain values on the NIST P-256 curve.
//
// A sealed value is laid out as
//   one-time public key (65 bytes, uncompressed X9.62 point)
//   ‖ AES-GCM ciphertext (as long as the plaintext)
//   ‖ GCM tag (16 bytes)
// where the one-time key pair is fresh for every value, its Diffie-Hellman
// secret with the recipient key goes through the ANSI X9.63 KDF (SHA-256,
// shared info = the one-time public key) to 32 bytes, the first 16 of which
// are the AES-128 key and the last 16 the GCM IV. No associated data is
// authenticated. Every primitive comes from OpenSSL.
namespace platform::Ecies {

inline constexpr int kPublicKeySize = 65;
inline constexpr int kTagSize = 16;
inline constexpr int kOverhead = kPublicKeySize + kTagSize;

// A P-256 private key (with its public half). Copies share one key.
class PrivateKey
{
public:
    // A new random key; nullopt when OpenSSL cannot make one.
    static std::optional<PrivateKey> generate();
    // A key from its unencrypted PKCS#8 DER form; nullopt when the bytes are
    // not a P-256 private key.
    static std::optional<PrivateKey> fromPkcs8(const QByteArray &der);

    // The unencrypted PKCS#8 DER form: secret, to be stored only where the
    // key itself belongs. Empty when it cannot be encoded.
    QByteArray toPkcs8() const;
    // The uncompressed public point (kPublicKeySize bytes).
    QByteArray publicKey() const;

    evp_pkey_st *handle() const { return m_key.get(); }

private:
    explicit PrivateKey(std::shared_ptr<evp_pkey_st> key) : m_key(std::move(key)) {}
    std::shared_ptr<evp_pkey_st> m_key;
};

// Seals `plaintext` for the holder of the private key whose public point is
// `recipientPublicKey`. nullopt when the point is not valid or anything in the
// encryption fails: the caller must then store nothing.
std::optional<QByteArray> seal(const QByteArray &recipientPublicKey, const QByteArray &plaintext);

// The same with a given one-time key, for reproducible output (tests only:
// reusing a one-time key across values breaks the scheme).
std::optional<QByteArray> seal(const QByteArray &recipientPublicKey, const QByteArray &plaintext,
                               const PrivateKey &ephemeral);

// Opens a sealed value. nullopt when it is too short, its one-time key is not
// a valid point, or the tag does not match (tampered, truncated, wrong key).
std::optional<QByteArray> open(const PrivateKey &recipient, const QByteArray &sealed);

} // namespace platform::Ecies

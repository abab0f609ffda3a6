/*
 * Seals and opens byte strings by agreeing on a secret between two elliptic-curve keys and
 * encrypting with AES-128-GCM. Both directions meet in deriveFor: seal passes the one-time private
 * key with the recipient's public key, open passes the recipient's private key with the one-time
 * public key, and both reach the same 32 bytes. gcmContext turns these into a cipher context,
 * after which the two differ in direction and in whether the tag is produced or checked. No state
 * is kept between calls. Failures come back as false or an empty result, and owning pointers
 * release the OpenSSL objects on each early return.
 */
#include "platform/keychain/Ecies.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/x509.h>

#include <array>
#include <climits>
#include <cstring>

namespace platform::Ecies {

namespace {

// The name OpenSSL reports for the group that generate() requests as "P-256"; isP256 compares
// text, so the other spelling would reject every valid key.
constexpr char kCurve[] = "prime256v1";
constexpr int kAesKeySize = 16;
// Longer than GCM's default IV of 12 bytes, so gcmContext has to set the length explicitly.
constexpr int kIvSize = 16;
// The agreed secret is one coordinate of a curve point: 256 bits, 32 bytes.
constexpr int kSharedSecretSize = 32;

struct PkeyFree { void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); } };
struct PkeyCtxFree { void operator()(EVP_PKEY_CTX *c) const { EVP_PKEY_CTX_free(c); } };
struct CipherCtxFree { void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); } };
struct KdfFree { void operator()(EVP_KDF *k) const { EVP_KDF_free(k); } };
struct KdfCtxFree { void operator()(EVP_KDF_CTX *c) const { EVP_KDF_CTX_free(c); } };
struct P8Free { void operator()(PKCS8_PRIV_KEY_INFO *p) const { PKCS8_PRIV_KEY_INFO_free(p); } };

using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

// Secret bytes on the stack, wiped when they go out of scope.
template <size_t N>
struct SecretBytes
{
    // Wiped with OPENSSL_cleanse because a compiler may drop a plain memset on an object that is
    // about to die.
    std::array<unsigned char, N> bytes{};
    ~SecretBytes() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
    unsigned char *data() { return bytes.data(); }
};

// A view, not a copy: the pointer holds only while the array lives and is not modified.
const unsigned char *uchars(const QByteArray &bytes)
{
    return reinterpret_cast<const unsigned char *>(bytes.constData());
}

bool isP256(EVP_PKEY *key)
{
    // Null is accepted, so fromPkcs8 can pass on the result of a failed conversion unchecked.
    if (!key || !EVP_PKEY_is_a(key, "EC"))
        return false;
    char group[64] = {};
    size_t length = 0;
    if (!EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, &length))
        return false;
    return std::strcmp(group, kCurve) == 0;
}

// The public point of a key in the one form the format allows.
QByteArray encodedPublicKey(EVP_PKEY *key)
{
    QByteArray point(kPublicKeySize, Qt::Uninitialized);
    size_t length = 0;
    // An uncompressed point is 0x04 followed by two 32-byte coordinates, 1 + 32 + 32 = 65. A
    // compressed one (33 bytes, 0x02 or 0x03) fails both tests and reads as empty.
    if (!EVP_PKEY_get_octet_string_param(key, OSSL_PKEY_PARAM_ENCODED_PUBLIC_KEY,
                                         reinterpret_cast<unsigned char *>(point.data()), point.size(), &length)
        || length != size_t(kPublicKeySize) || point.at(0) != '\x04')
        return {};
    return point;
}

// A public key from an uncompressed point. OpenSSL rejects points that are
// not on the curve, which keeps invalid-curve inputs out of the key agreement.
Pkey publicKeyFromPoint(const QByteArray &point)
{
    // The size is tested first, so that at(0) is never reached on an empty array.
    if (point.size() != kPublicKeySize || point.at(0) != '\x04')
        return {};
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0)
        return {};
    // OSSL_PARAM wants a non-const pointer and refers to the bytes without copying them, so this
    // copy has to outlive EVP_PKEY_fromdata.
    QByteArray pointCopy = point;
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, const_cast<char *>(kCurve), 0),
        OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, pointCopy.data(), size_t(pointCopy.size())),
        OSSL_PARAM_construct_end(),
    };
    EVP_PKEY *raw = nullptr;
    if (EVP_PKEY_fromdata(ctx.get(), &raw, EVP_PKEY_PUBLIC_KEY, params) <= 0)
        return {};
    Pkey key(raw);
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> check(EVP_PKEY_CTX_new_from_pkey(nullptr, key.get(), nullptr));
    if (!check || EVP_PKEY_public_check(check.get()) != 1)
        return {};
    return key;
}

// Plain Diffie-Hellman. `length` goes in as the buffer's capacity and comes out as the bytes
// written; anything but 32 counts as failure, so a partly filled buffer never reaches the KDF.
bool agree(EVP_PKEY *own, EVP_PKEY *peer, SecretBytes<kSharedSecretSize> &secret)
{
    std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, own, nullptr));
    size_t length = kSharedSecretSize;
    return ctx && EVP_PKEY_derive_init(ctx.get()) > 0 && EVP_PKEY_derive_set_peer(ctx.get(), peer) > 0
           && EVP_PKEY_derive(ctx.get(), secret.data(), &length) > 0 && length == size_t(kSharedSecretSize);
}

// X9.63 KDF with SHA-256: key ‖ IV from the shared secret, bound to the
// one-time public key through the shared info.
bool deriveKeyAndIv(SecretBytes<kSharedSecretSize> &secret, const QByteArray &ephemeralPoint,
                    SecretBytes<kAesKeySize + kIvSize> &keyAndIv)
{
    std::unique_ptr<EVP_KDF, KdfFree> kdf(EVP_KDF_fetch(nullptr, "X963KDF", nullptr));
    if (!kdf)
        return false;
    std::unique_ptr<EVP_KDF_CTX, KdfCtxFree> ctx(EVP_KDF_CTX_new(kdf.get()));
    if (!ctx)
        return false;
    QByteArray info = ephemeralPoint;
    OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, const_cast<char *>("SHA256"), 0),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, secret.data(), kSharedSecretSize),
        OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, info.data(), size_t(info.size())),
        OSSL_PARAM_construct_end(),
    };
    // SHA-256 yields 32 bytes a round, so a single round fills the whole output: bytes 0 to 15 are
    // the key, 16 to 31 the IV.
    return EVP_KDF_derive(ctx.get(), keyAndIv.data(), kAesKeySize + kIvSize, params) > 0;
}

// The raw shared secret exists only inside this call and is wiped on return, whether or not the
// derivation worked.
bool deriveFor(EVP_PKEY *own, EVP_PKEY *peer, const QByteArray &ephemeralPoint,
               SecretBytes<kAesKeySize + kIvSize> &keyAndIv)
{
    SecretBytes<kSharedSecretSize> secret;
    return agree(own, peer, secret) && deriveKeyAndIv(secret, ephemeralPoint, keyAndIv);
}

std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> gcmContext(bool encrypt, SecretBytes<kAesKeySize + kIvSize> &keyAndIv)
{
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
    // Three steps in a fixed order: choose the cipher, set the IV length, then load key and IV.
    // Loading the IV before its length is set would use just the first 12 of its 16 bytes and give
    // output that open could not match.
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_gcm(), nullptr, nullptr, nullptr, encrypt ? 1 : 0) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kIvSize, nullptr) != 1
        || EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, keyAndIv.data(), keyAndIv.data() + kAesKeySize,
                             encrypt ? 1 : 0) != 1)
        return {};
    return ctx;
}

// OpenSSL takes int lengths; larger values are refused rather than cut.
constexpr qsizetype kMaxPlaintext = INT_MAX - kOverhead - 32;

} // namespace

std::optional<PrivateKey> PrivateKey::generate()
{
    EVP_PKEY *raw = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    if (!raw)
        return std::nullopt;
    PrivateKey key(std::shared_ptr<evp_pkey_st>(raw, EVP_PKEY_free));
    // Encoding the point once here means a key that cannot state its public half is never handed
    // out.
    if (key.publicKey().isEmpty())
        return std::nullopt;
    return key;
}

std::optional<PrivateKey> PrivateKey::fromPkcs8(const QByteArray &der)
{
    if (der.isEmpty())
        return std::nullopt;
    const unsigned char *cursor = uchars(der);
    std::unique_ptr<PKCS8_PRIV_KEY_INFO, P8Free> info(d2i_PKCS8_PRIV_KEY_INFO(nullptr, &cursor, der.size()));
    // d2i moves the cursor past what it parsed. If it stops short of the end, there are extra
    // bytes after the key and the input is refused.
    if (!info || cursor != uchars(der) + der.size())
        return std::nullopt;
    Pkey raw(EVP_PKCS82PKEY(info.get()));
    if (!isP256(raw.get()))
        return std::nullopt;
    // release() hands the key over to the shared pointer; keeping it in `raw` as well would free
    // it twice.
    PrivateKey key(std::shared_ptr<evp_pkey_st>(raw.release(), EVP_PKEY_free));
    if (key.publicKey().isEmpty())
        return std::nullopt;
    return key;
}

QByteArray PrivateKey::toPkcs8() const
{
    std::unique_ptr<PKCS8_PRIV_KEY_INFO, P8Free> info(EVP_PKEY2PKCS8(m_key.get()));
    if (!info)
        return {};
    // A null pointer makes i2d allocate the buffer itself. It holds the private key in the clear,
    // so it is wiped as it is freed, after the bytes have been copied out.
    unsigned char *der = nullptr;
    const int length = i2d_PKCS8_PRIV_KEY_INFO(info.get(), &der);
    if (length <= 0)
        return {};
    QByteArray bytes(reinterpret_cast<const char *>(der), length);
    OPENSSL_clear_free(der, size_t(length));
    return bytes;
}

QByteArray PrivateKey::publicKey() const
{
    return encodedPublicKey(m_key.get());
}

std::optional<QByteArray> seal(const QByteArray &recipientPublicKey, const QByteArray &plaintext)
{
    // A new pair for each call also gives a new AES key and IV, so sealing the same plaintext
    // twice gives different results.
    const std::optional<PrivateKey> ephemeral = PrivateKey::generate();
    if (!ephemeral)
        return std::nullopt;
    return seal(recipientPublicKey, plaintext, *ephemeral);
}

std::optional<QByteArray> seal(const QByteArray &recipientPublicKey, const QByteArray &plaintext,
                               const PrivateKey &ephemeral)
{
    // Keeps the cast to int below exact.
    if (plaintext.size() > kMaxPlaintext)
        return std::nullopt;
    const Pkey recipient = publicKeyFromPoint(recipientPublicKey);
    const QByteArray ephemeralPoint = ephemeral.publicKey();
    if (!recipient || ephemeralPoint.isEmpty())
        return std::nullopt;

    SecretBytes<kAesKeySize + kIvSize> keyAndIv;
    if (!deriveFor(ephemeral.handle(), recipient.get(), ephemeralPoint, keyAndIv))
        return std::nullopt;
    const auto ctx = gcmContext(true, keyAndIv);
    if (!ctx)
        return std::nullopt;

    // The result starts as the 65-byte point and grows in place. A plaintext of 10 bytes gives 91:
    // the point at 0 to 64, ciphertext at 65 to 74, tag at 75 to 90.
    QByteArray sealed = ephemeralPoint;
    sealed.resize(kPublicKeySize + plaintext.size() + kTagSize);
    auto *out = reinterpret_cast<unsigned char *>(sealed.data()) + kPublicKeySize;
    int written = 0;
    int finalWritten = 0;
    // GCM does not pad, so the ciphertext length must equal the plaintext length. The tag exists
    // only after EncryptFinal, hence its place at the end of the chain.
    if (EVP_EncryptUpdate(ctx.get(), out, &written, uchars(plaintext), int(plaintext.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), out + written, &finalWritten) != 1
        || written + finalWritten != plaintext.size()
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, out + plaintext.size()) != 1)
        return std::nullopt;
    return sealed;
}

std::optional<QByteArray> open(const PrivateKey &recipient, const QByteArray &sealed)
{
    // Exactly 81 bytes is valid: point and tag around an empty plaintext.
    if (sealed.size() < kOverhead || !recipient.handle())
        return std::nullopt;
    const QByteArray ephemeralPoint = sealed.left(kPublicKeySize);
    const Pkey ephemeral = publicKeyFromPoint(ephemeralPoint);
    if (!ephemeral)
        return std::nullopt;

    SecretBytes<kAesKeySize + kIvSize> keyAndIv;
    // The point is fed to the KDF as it was stored, the same bytes seal used; changing it alters
    // the key and the tag check fails.
    if (!deriveFor(recipient.handle(), ephemeral.get(), ephemeralPoint, keyAndIv))
        return std::nullopt;
    const auto ctx = gcmContext(false, keyAndIv);
    if (!ctx)
        return std::nullopt;

    const qsizetype cipherSize = sealed.size() - kOverhead;
    const auto *in = uchars(sealed) + kPublicKeySize;
    QByteArray tag = sealed.right(kTagSize);
    QByteArray plaintext(cipherSize, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(plaintext.data());
    int written = 0;
    int finalWritten = 0;
    // DecryptUpdate already writes plaintext before anything is verified. DecryptFinal compares
    // the tag, so the tag has to be set before it, and nothing may leave this function until it
    // succeeds.
    if (EVP_DecryptUpdate(ctx.get(), out, &written, in, int(cipherSize)) != 1
        || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1
        || EVP_DecryptFinal_ex(ctx.get(), out + written, &finalWritten) != 1
        || written + finalWritten != cipherSize) {
        // Never hand out unauthenticated bytes, not even in memory we free.
        OPENSSL_cleanse(plaintext.data(), size_t(plaintext.size()));
        return std::nullopt;
    }
    return plaintext;
}

} // namespace platform::Ecies

/*
 * Tests public-key sealing of byte strings on the P-256 curve: seal() needs only the recipient's
 * public key, open() needs the private one and yields nothing when the value does not check out. A
 * known answer fixes the byte format, round trips cover fresh keys, and a table of damaged values
 * covers the refusals. A sealed value is the one-time public key, then the ciphertext, then the
 * tag, and the tests rely on that order when they pick bytes to change.
 */
#include "platform/keychain/Ecies.h"

#include <gtest/gtest.h>

#include <functional>

using platform::Ecies::PrivateKey;
namespace Ecies = platform::Ecies;

namespace {

// Fixed P-256 keys (PKCS#8 DER, base64) and the value they seal to, computed
// by an independent implementation of the same construction.
const QByteArray kRecipientKey = QByteArray::fromBase64(
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgya+p2EW6dRZrXCFXZ7HWk05Qw9s26JsSe4piKxIPZyGhRANCAARg/tS6JVqdMclh63TG"
    "NW1owEm4kjth+mzmaWIuYPKftnkD/hAIuLyZpBrp6VYovGTy8bIMLX6fUXejwpTURiKZ");
// Stands in for the one-time key that seal() otherwise makes afresh, which is what makes the
// output repeatable.
const QByteArray kEphemeralKey = QByteArray::fromBase64(
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgUZtCPXFfi1gfT6juWfR3GltEyBMLTj6sylSlbdpytGShRANCAAQcy+kcB1/H9PAzv6JI"
    "24/M01Zd6Uu/sS88Wf9GwnG/g85AFMaIEfmiGh/bLA5hE+Btt8qTt0BOeNx8zVyomkyp");
const QByteArray kPlaintext = "kova keychain known answer";
// Values already stored on a device have this layout, so a change that breaks this constant also
// makes them unreadable.
const QByteArray kSealed = QByteArray::fromHex(
    "041ccbe91c075fc7f4f033bfa248db8fccd3565de94bbfb12f3c59ff46c271bf83ce4014c68811f9a21a1fdb2c0e6113e06db7ca93b7404e78dc"
    "7ccd5ca89a4ca9264e4826bf6660372bd27b8720f4bfaf6308d8444131e59f540195fd8276474fcac60b8ddd83ca3c894a");

PrivateKey key(const QByteArray &pkcs8)
{
    std::optional<PrivateKey> parsed = PrivateKey::fromPkcs8(pkcs8);
    // Throwing ends the test with a clear message; dereferencing the empty optional would be
    // undefined behavior.
    if (!parsed)
        throw std::runtime_error("fixture key does not parse");
    return *parsed;
}

} // namespace

TEST(Ecies, KnownAnswerPinsTheFormat)
{
    const PrivateKey recipient = key(kRecipientKey);
    const std::optional<QByteArray> sealed = Ecies::seal(recipient.publicKey(), kPlaintext, key(kEphemeralKey));
    ASSERT_TRUE(sealed);
    // Comparing as hex keeps a failure message readable.
    EXPECT_EQ(sealed->toHex(), kSealed.toHex());
    EXPECT_EQ(Ecies::open(recipient, kSealed), kPlaintext);
}

TEST(Ecies, RoundTripsWithFreshKeys)
{
    const std::optional<PrivateKey> recipient = PrivateKey::generate();
    ASSERT_TRUE(recipient);
    // Three raw bytes and the 11 characters of {"token":1} make 14; the length is spelled out
    // because the first byte is NUL. Repeated 5000 times this gives 70,000 bytes, against the
    // empty and one-byte values beside it.
    const QByteArray binary = QByteArray("\0\x01\xff{\"token\":1}", 14).repeated(5000);
    for (const QByteArray &value : {QByteArray(), QByteArray("x"), binary}) {
        const std::optional<QByteArray> first = Ecies::seal(recipient->publicKey(), value);
        const std::optional<QByteArray> second = Ecies::seal(recipient->publicKey(), value);
        ASSERT_TRUE(first && second);
        // The ciphertext is as long as the plaintext, with no padding, so the overhead is the same
        // for every size.
        EXPECT_EQ(first->size(), value.size() + Ecies::kOverhead);
        EXPECT_NE(*first, *second) << "every value needs its own one-time key";
        EXPECT_EQ(Ecies::open(*recipient, *first), value);
    }

    // The stored form of a key is the same key.
    const std::optional<PrivateKey> reloaded = PrivateKey::fromPkcs8(recipient->toPkcs8());
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->publicKey(), recipient->publicKey());
}

TEST(Ecies, RejectsKeysThatAreNotP256PrivateKeys)
{
    // A P-384 key, a truncated key and trailing garbage.
    const QByteArray p384 = QByteArray::fromBase64(
        "MIG2AgEAMBAGByqGSM49AgEGBSuBBAAiBIGeMIGbAgEBBDBa4yDjeajFWGoQ09nbIm3WfCbSb/x7NCNKQRBG+ESyuYTpiHAuTNunNTsBDCHwYvWh"
        "ZANiAASAC8/J+s4XbY3RDjQ6g3oHWJ+ei4P1nq2tJPZIEpBzJ3kNvAMVNng8CsG99ufg0G448lNZvpjsNhJxcZY/uVu19uWUlMIv3Xls/hQH74JA"
        "y9y2Og9LQ23AFb6HZsGp6u0=");
    // Shows that the literal decoded in full, so the refusal below is due to the curve and not to
    // a cut-off key.
    ASSERT_EQ(p384.size(), 185);
    EXPECT_FALSE(PrivateKey::fromPkcs8(p384));
    EXPECT_FALSE(PrivateKey::fromPkcs8(kRecipientKey.left(40)));
    EXPECT_FALSE(PrivateKey::fromPkcs8(kRecipientKey + "x"));
    EXPECT_FALSE(PrivateKey::fromPkcs8({}));

    // Sealing for something that is not a point on the curve stores nothing.
    QByteArray offCurve = key(kRecipientKey).publicKey();
    // An uncompressed P-256 point is 65 bytes: a marker, then 32 each for X and Y. Index 64 is
    // therefore the last byte of Y, and changing it alone leaves the curve.
    offCurve[64] = char(offCurve[64] ^ 1);
    EXPECT_FALSE(Ecies::seal(offCurve, kPlaintext));
    EXPECT_FALSE(Ecies::seal(key(kRecipientKey).publicKey().left(33), kPlaintext));
}

struct DamageCase
{
    const char *name;
    std::function<QByteArray(QByteArray)> damage;
};

class EciesDamage : public testing::TestWithParam<DamageCase>
{
};

TEST_P(EciesDamage, ReadsAsNothing)
{
    EXPECT_EQ(Ecies::open(key(kRecipientKey), GetParam().damage(kSealed)), std::nullopt);
}

// XOR with 1 changes the byte whatever its value. The array comes in by value, so the shared
// constant stays as it was; at must lie inside it.
QByteArray flip(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes[at] ^ 0x01);
    return bytes;
}

// Each case must fail in open() without a crash, whichever check catches it. kOverhead - 1 bytes
// cannot hold even an empty plaintext. SealedForAnotherKey ignores its input and returns a
// well-formed value, so only the wrong key can make it fail.
INSTANTIATE_TEST_SUITE_P(
    Ecies, EciesDamage,
    testing::Values(
        DamageCase{"FlippedPublicKeyByte", [](QByteArray s) { return flip(s, 10); }},
        DamageCase{"CompressedPointMarker", [](QByteArray s) { s[0] = 0x02; return s; }},
        DamageCase{"FlippedCiphertextByte", [](QByteArray s) { return flip(s, Ecies::kPublicKeySize + 3); }},
        DamageCase{"FlippedTagByte", [](QByteArray s) { return flip(s, s.size() - 1); }},
        DamageCase{"TruncatedByOneByte", [](QByteArray s) { return s.chopped(1); }},
        DamageCase{"TagMissing", [](QByteArray s) { return s.chopped(Ecies::kTagSize); }},
        DamageCase{"ExtraByte", [](QByteArray s) { return s + '\0'; }},
        DamageCase{"ShorterThanOverhead", [](QByteArray s) { return s.left(Ecies::kOverhead - 1); }},
        DamageCase{"Empty", [](QByteArray) { return QByteArray(); }},
        DamageCase{"SealedForAnotherKey",
                   [](QByteArray) { return *Ecies::seal(PrivateKey::generate()->publicKey(), kPlaintext); }}),
    [](const testing::TestParamInfo<DamageCase> &info) { return std::string(info.param.name); });

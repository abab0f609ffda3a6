#include "MovaraTolvernCore/MTKeyChain.h"

#include "platform/keychain/Keychain.h"

namespace movaratolvern {

namespace {

// The keychain, told once which items the sign-on core keeps, so that a move
// between stores carries them.
platform::Keychain &keychain()
{
    static const bool named = [] {
        platform::Keychain::shared().setKnownItemNames({MTKeyChain::kTokenKey, MTKeyChain::kUserKey});
        return true;
    }();
    (void)named;
    return platform::Keychain::shared();
}

} // namespace

// The platform keychain seals every value under the device-bound key before
// it stores it; this store adds the sign-on core's contract on top: no
// reasons, only true/false and data/nothing.

bool MTKeyChain::save(const QByteArray &data, const QString &key)
{
    return !keychain().save(key, data).has_value();
}

std::optional<QByteArray> MTKeyChain::load(const QString &key)
{
    return keychain().load(key);
}

bool MTKeyChain::isKeyExisted(const QString &key)
{
    return keychain().exists(key);
}

void MTKeyChain::remove(const QString &key)
{
    (void)keychain().remove(key);
}

} // namespace movaratolvern

#include "MovaraTolvernCore/MTKeyChain.h"

#include "platform/keychain/Keychain.h"

namespace movaratolvern {

// The platform keychain seals every value under the device-bound key before
// it stores it; this store adds the sign-on core's contract on top: no
// reasons, only true/false and data/nothing.

bool MTKeyChain::save(const QByteArray &data, const QString &key)
{
    return !platform::Keychain::shared().save(key, data).has_value();
}

std::optional<QByteArray> MTKeyChain::load(const QString &key)
{
    return platform::Keychain::shared().load(key);
}

bool MTKeyChain::isKeyExisted(const QString &key)
{
    return platform::Keychain::shared().exists(key);
}

void MTKeyChain::remove(const QString &key)
{
    (void)platform::Keychain::shared().remove(key);
}

} // namespace movaratolvern

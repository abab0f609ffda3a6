#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace movaratolvern {

// The sign-on core's encrypted cache of named byte blobs (the token and
// user JSON) in the platform keychain. It never says why something failed:
// writes answer true or false, reads the data or nothing.
class MTKeyChain
{
public:
    MTKeyChain() = delete;

    static inline const QString kTokenKey = QStringLiteral("MTTokenKey");
    static inline const QString kUserKey = QStringLiteral("MTUserKey");

    // Adds or replaces the item `key`; true only when the write succeeded.
    static bool save(const QByteArray &data, const QString &key);
    // The item's value; nothing when missing or unreadable.
    static std::optional<QByteArray> load(const QString &key);
    // An item named `key` is present (its value is not decrypted).
    static bool isKeyExisted(const QString &key);
    // Removes the item; the outcome is not reported.
    static void remove(const QString &key);
};

} // namespace movaratolvern

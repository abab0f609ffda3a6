#pragma once

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// What a backend found when asked for stored bytes. `Failed` is never the same
// as `Missing`: only a value known to be absent may be created afresh.
struct KeychainRead
{
    enum class Status { Found, Missing, Failed };
    Status status = Status::Failed;
    QByteArray bytes;
    std::optional<Error> error; // set when Failed

    static KeychainRead found(QByteArray bytes) { return {Status::Found, std::move(bytes), std::nullopt}; }
    static KeychainRead missing() { return {Status::Missing, {}, std::nullopt}; }
    static KeychainRead failed(Error error) { return {Status::Failed, {}, std::move(error)}; }
};

// Where the keychain keeps its bytes: the sealed items by name, and the one
// device key they are sealed for. Backends store what they are given; the
// encryption happens above them. Calls come from one thread at a time.
class KeychainBackend
{
public:
    enum class AddResult { Added, AlreadyPresent, Failed };

    virtual ~KeychainBackend() = default;

    virtual KeychainRead readItem(const QString &name) = 0;
    virtual std::optional<Error> writeItem(const QString &name, const QByteArray &sealed) = 0;
    // A missing item is removed already.
    virtual std::optional<Error> removeItem(const QString &name) = 0;
    virtual std::optional<Error> removeAllItems() = 0;

    virtual KeychainRead readDeviceKey() = 0;
    // Stores a newly made device key only where none is stored yet, so a key
    // that exists is never replaced (that would orphan every item).
    virtual AddResult addDeviceKey(const QByteArray &pkcs8, Error *error) = 0;
};

} // namespace platform

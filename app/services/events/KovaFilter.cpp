/*
 * Keeps one filter as a keyed archive in the standard user defaults. Saving wraps the caller's
 * object, encodes it under one root key and stores the resulting data; reading registers a factory
 * for the class name and decodes that same root key. The field keys are spelled out once in encode
 * and once in the factory, so a key changed on one side only would leave stored filters unreadable
 * for that field.
 */
#include "app/services/events/KovaFilter.h"

#include "platform/archive/KeyedArchiver.h"
#include "platform/archive/KeyedUnarchiver.h"
#include "platform/foundation/UserDefaults.h"

namespace {
const QString kRootKey = QStringLiteral("root");
}

std::shared_ptr<KovaFilter> KovaFilter::filter()
{
    platform::KeyedUnarchiver coder(platform::UserDefaults::standard().dataForKey(kDefaultsKey));
    if (coder.isValid()) {
        coder.registerClass(kClassName, [](platform::KeyedUnarchiver &in) -> platform::ArchivableObjectPtr {
            auto stored = std::make_shared<KovaFilter>();
            stored->whereType = in.decodeInt64(QStringLiteral("whereType"));
            stored->whenType = in.decodeInt64(QStringLiteral("whenType"));
            stored->sortType = in.decodeInt64(QStringLiteral("sortType"));
            stored->eventOn = in.decodeBool(QStringLiteral("eventOn"));
            return stored;
        });
        if (auto stored = coder.decodeObjectOfClass<KovaFilter>(kClassName, kRootKey))
            return stored;
    }
    return std::make_shared<KovaFilter>();
}

void KovaFilter::saveFilter(const KovaFilter &filter)
{
    platform::KeyedArchiver archiver;
    // The archiver takes a shared pointer, but the filter belongs to the caller, so the deleter
    // does nothing. This pointer must not be kept beyond the call.
    const platform::ArchivableObjectPtr object(const_cast<KovaFilter *>(&filter), [](platform::ArchivableObject *) {});
    archiver.encodeObject(object, kRootKey);
    auto &defaults = platform::UserDefaults::standard();
    // Encoding that yields no data leaves the previously stored filter in place.
    if (const auto data = archiver.finishEncoding())
        defaults.setObject(*data, kDefaultsKey);
    defaults.synchronize();
}

QStringList KovaFilter::archiveClassNames() const
{
    return {kClassName, QStringLiteral("NSObject")};
}

void KovaFilter::encode(platform::KeyedArchiver &archiver) const
{
    archiver.encodeInt(whereType, QStringLiteral("whereType"));
    archiver.encodeInt(whenType, QStringLiteral("whenType"));
    archiver.encodeInt(sortType, QStringLiteral("sortType"));
    archiver.encodeBool(eventOn, QStringLiteral("eventOn"));
}

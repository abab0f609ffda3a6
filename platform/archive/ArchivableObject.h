#pragma once

#include <QMetaType>
#include <QStringList>

#include <memory>

namespace platform {

class KeyedArchiver;

// An object of the program's own classes that goes into a keyed archive with
// its fields under keys. Decoding is not part of this interface: each reader
// registers a decoder per class name with its KeyedUnarchiver, so a reader
// states which classes it can build and nothing else is ever made.
class ArchivableObject
{
public:
    virtual ~ArchivableObject() = default;

    // The class name first, then its bases, e.g. {"UserWorkoutLog",
    // "UserLogBase", "NSObject"}. Must not be empty.
    virtual QStringList archiveClassNames() const = 0;

    // Writes the object's fields into the archiver under their keys.
    virtual void encode(KeyedArchiver &archiver) const = 0;
};

using ArchivableObjectPtr = std::shared_ptr<ArchivableObject>;

} // namespace platform

// Custom objects travel inside QVariant (arrays and dictionaries of them).
Q_DECLARE_METATYPE(platform::ArchivableObjectPtr)

// Keyed archives are read from files the user's device holds and, later,
// from the watch: the decoder must refuse anything malformed without a fault.
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

using namespace platform;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    KeyedUnarchiver unarchiver(bytes);
    kova::fuzz::FuzzRecord::registerWith(unarchiver);
    const QSet<QString> everything{ArchiveFormat::kString, ArchiveFormat::kNumber, ArchiveFormat::kDate,
                                   ArchiveFormat::kData, ArchiveFormat::kArray, ArchiveFormat::kDictionary,
                                   "FuzzRecord"};
    const QVariant root = unarchiver.decodeObjectOfClasses(everything, "root");
    (void)unarchiver.decodeObjectOfClass<kova::fuzz::FuzzRecord>("FuzzRecord", "record");
    (void)unarchiver.decodeString("root");
    (void)unarchiver.decodeInt64("number");
    (void)unarchiver.decodeBool("flag");
    (void)unarchiver.decodeFloat("number");
    (void)unarchiver.containsValueForKey("root");

    // A plain value that archives again (strings holding NUL characters do
    // not: the property-list writer cannot take them) must decode again.
    if (root.isValid() && root.metaType() != QMetaType::fromType<ArchivableObjectPtr>()) {
        if (const auto again = KeyedArchiver::archivedData(root)) {
            KeyedUnarchiver second(*again);
            kova::fuzz::FuzzRecord::registerWith(second);
            if (!second.decodeObjectOfClasses(everything, "root").isValid())
                __builtin_trap();
        }
    }
    return 0;
}

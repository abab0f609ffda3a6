// Route sync containers are downloaded: the reader must refuse damaged ones
// without reading outside the data, and writer and reader must agree.
#include "FuzzSupport.h"

#include "app/services/history/RouteGPSDataSyncHelper.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto payload = RouteGPSDataSyncHelper::payloadFromCloudData(bytes)) {
        if (payload->size() > bytes.size())
            __builtin_trap();
    }
    if (!bytes.isEmpty()) {
        const auto container = RouteGPSDataSyncHelper::composeGPSSyncData(bytes);
        if (!container || RouteGPSDataSyncHelper::payloadFromCloudData(*container) != bytes)
            __builtin_trap();
    }
    return 0;
}

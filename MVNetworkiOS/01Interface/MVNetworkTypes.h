#pragma once

#include "platform/foundation/Error.h"
#include "platform/network/HttpTask.h"
#include "platform/network/Progress.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace mvnetwork {

// A running request: platform::HttpTask (identifier, response, cancel).
using MVTask = platform::HttpTaskPtr;
// Header field names to values (texts).
using MVHeaders = QVariantMap;

// The callbacks of the method objects. Every callback may be empty. Success
// and failure run on the main thread; `task` is null only in the failure of
// a request that could not be built.
using MVProgressBlock = platform::ProgressHandler;
using MVSuccessBlock = std::function<void(const MVTask &task, const QVariant &responseObject)>;
using MVFailureBlock = std::function<void(const MVTask &task, const platform::Error &error)>;
using MVDownloadSuccessBlock = std::function<void(const MVTask &task, const QString &filePath)>;
// (temporary file path, response) -> the path to keep the file at.
using MVDestinationBlock = platform::HttpTask::DownloadDestination;

} // namespace mvnetwork

#pragma once

#include "platform/foundation/Error.h"

#include <QNetworkReply>
#include <QUrl>

namespace platform::detail {

// Why the task itself stopped a reply.
enum class AbortReason { None, Cancelled, TimedOut, TrustRejected, FileWriteFailed };

// True when the reply ended without a usable HTTP answer. Qt also reports
// HTTP 4xx/5xx answers as reply errors; those are answers, not failures of
// the transfer, so they count only when the reply was cut off.
bool isTransportFailure(QNetworkReply::NetworkError error, bool hasHttpStatus, AbortReason reason);

// The URL-domain error for a failed transfer.
Error transportError(QNetworkReply::NetworkError error, AbortReason reason, bool sslErrorsSeen,
                     const QUrl &url);

} // namespace platform::detail

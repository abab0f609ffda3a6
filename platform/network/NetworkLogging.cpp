/*
 * Defines the logging category used for the HTTP client's diagnostics.
 */
#include "platform/network/NetworkLogging.h"

Q_LOGGING_CATEGORY(lcPlatformNetwork, "kova.platform.network")

/*
 * Defines the platform layer's log category, which logging rules address as "kova.platform".
 */
#include "platform/foundation/Logging.h"

Q_LOGGING_CATEGORY(lcPlatform, "kova.platform")

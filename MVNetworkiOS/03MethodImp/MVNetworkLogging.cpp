/*
 * Defines the logging category whose name Qt filter rules can match.
 */
#include "MVNetworkiOS/03MethodImp/MVNetworkLogging.h"

Q_LOGGING_CATEGORY(lcMVNetwork, "kova.mvnetwork")

#include "Quillon/internal/Logging.h"

// Defines the category that the event log's console warnings are filed under.
Q_LOGGING_CATEGORY(lcQuillon, "kova.quillon")

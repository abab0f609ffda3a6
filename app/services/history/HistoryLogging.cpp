#include "app/services/history/HistoryLogging.h"

Q_LOGGING_CATEGORY(lcHistory, "kova.app.history")

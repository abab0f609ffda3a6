/*
 * Defines the lcCoaching logging category, whose messages are filtered under "kova.app.coaching".
 */
#include "app/coaching/CoachingLogging.h"

Q_LOGGING_CATEGORY(lcCoaching, "kova.app.coaching")

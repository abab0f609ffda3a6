/*
 * Defines the logging category behind lcCoaching, under the name kova.app.coaching.
 */
#include "app/services/coaching/CoachingLogging.h"

Q_LOGGING_CATEGORY(lcCoaching, "kova.app.coaching")

#pragma once

#include <QLoggingCategory>

// Diagnostics of the workout history (never user data or secrets).
Q_DECLARE_LOGGING_CATEGORY(lcHistory)

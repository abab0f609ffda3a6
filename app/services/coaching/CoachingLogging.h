#pragma once

#include <QLoggingCategory>

// Diagnostics of the running workout (never locations or user data).
Q_DECLARE_LOGGING_CATEGORY(lcCoaching)

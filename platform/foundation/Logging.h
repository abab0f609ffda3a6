#pragma once

#include <QLoggingCategory>

// Console diagnostics of the platform layer (never user data or secrets).
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)

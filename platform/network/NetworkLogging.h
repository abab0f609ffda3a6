#pragma once

#include <QLoggingCategory>

// Console diagnostics of the HTTP client. Lines name methods, URLs, header
// field names and reasons; never header values, bodies or parameters.
Q_DECLARE_LOGGING_CATEGORY(lcPlatformNetwork)

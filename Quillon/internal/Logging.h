#pragma once

#include <QLoggingCategory>

// Console diagnostics of the security event log. Lines name files and
// reasons, never the content of an event.
Q_DECLARE_LOGGING_CATEGORY(lcQuillon)

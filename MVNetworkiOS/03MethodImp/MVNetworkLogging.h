#pragma once

#include <QLoggingCategory>

// Console lines of the network library: method, URL and time-out of each
// started request; never header values, tokens or parameters.
Q_DECLARE_LOGGING_CATEGORY(lcMVNetwork)

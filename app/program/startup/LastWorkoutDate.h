#pragma once

#include <QDateTime>

#include <optional>

// The date the push service is told as the user's last completed workout:
// 1970-01-01 00:00:00 UTC when no workout was ever completed, the end time
// of the most recent completed log otherwise; nothing (no report at all)
// when that log is gone or has no end time.
namespace LastWorkoutDate {

std::optional<QDateTime> toReport();

} // namespace LastWorkoutDate

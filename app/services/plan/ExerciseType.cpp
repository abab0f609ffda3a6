/*
 * Maps a step type number to its fixed English name through a table in enum order.
 */
#include "app/services/plan/ExerciseType.h"

#include <array>

namespace ExerciseType {

QString name(qint64 type)
{
    static constexpr std::array<const char *, 14> kNames = {
        "Complete", "GetReady", "Warmup",   "Walk",      "Jog",         "Run",          "Cooldown",
        "TempoRun", "SteadyRun", "FastRun", "EasyRun",   "WarmupWalk",  "CooldownWalk", "PaceDescriptions",
    };
    if (type < Complete || type > PaceDescriptions)
        return QString();
    // The numbering starts at -2, so GetReady (-1) reads slot 1 and Jog (2) slot 4.
    return QString::fromLatin1(kNames[static_cast<std::size_t>(type - Complete)]);
}

} // namespace ExerciseType

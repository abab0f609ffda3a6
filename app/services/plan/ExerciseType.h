#pragma once

#include <QString>
#include <QtGlobal>

// The kind of a plan step. The run engine, the workout log, the trainer clip
// tables, the GPS route and the watch state all share this numbering, so the
// values are stored and sent as they are and must never be renumbered.
namespace ExerciseType {

enum : qint64 {
    Complete = -2, // never a step: asks for the distance of the whole workout
    GetReady = -1,
    Warmup = 0,
    Walk = 1,
    Jog = 2,
    Run = 3,
    Cooldown = 4,
    TempoRun = 5,
    SteadyRun = 6,
    FastRun = 7,
    EasyRun = 8,
    WarmupWalk = 9,
    CooldownWalk = 10,
    PaceDescriptions = 11, // no step carries it; only the trainer clip tables
};

// Whether a step of this type adds to the workout's walk total. Warm-ups and
// cool-downs are walked, so they count here.
constexpr bool isWalk(qint64 type)
{
    return type == Warmup || type == Walk || type == Cooldown || type == WarmupWalk
        || type == CooldownWalk;
}

// Whether a step of this type adds to the workout's jog total. An easy run
// counts in neither total.
constexpr bool isJog(qint64 type)
{
    return type == Jog || type == Run || type == TempoRun || type == SteadyRun || type == FastRun;
}

// The name used when the shared workout state is described ("Complete",
// "GetReady", "Warmup" ...); empty for a value outside -2 ... 11.
QString name(qint64 type);

} // namespace ExerciseType

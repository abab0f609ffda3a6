#pragma once

#include <QtGlobal>

// What the log store needs of one step of the training plan: its exercise
// type code and its planned duration. The plan model's step type hands these
// two values over when an interval is added to a running log.
struct PlanStep
{
    qint32 exerciseType = 0;
    qint32 exerciseDurationSeconds = 0;
};

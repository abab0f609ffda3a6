#pragma once

// What the sign-in manager asks of the two-way workout sync after each
// sign-in: start it and return. The sync itself decides whether to run
// (online, signed in, not already running) and reports nothing back.
class WorkoutSynchronizer
{
public:
    virtual ~WorkoutSynchronizer() = default;
    virtual void synchWorkoutsToServer() = 0;
};

#pragma once

// What the workout code asks of the app's audio controller: the looped
// track that keeps a running workout alive in the background. The audio
// controller implements it; tests give a recording fake.
class WorkoutAudioControl
{
public:
    virtual ~WorkoutAudioControl() = default;

    // Starts the looped background track.
    virtual void starPlayWorkoutAudio() {}
    // Stops it again.
    virtual void endPlayWorkoutAudio() {}
};

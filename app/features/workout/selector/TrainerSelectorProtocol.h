#pragma once

// What the trainer selector asks of the screen that hosts it in start mode
// (the workout screen). Every operation is optional. The selector holds its
// delegate weakly and calls it on the main thread.
class TrainerSelectorProtocol
{
public:
    virtual ~TrainerSelectorProtocol() = default;

    // The back button: no workout is started; the host takes the selector
    // away.
    virtual void cancelTrainerSelector() {}
    // The settings button: the host shows the workout options.
    virtual void goToWorkoutSettingspage() {}
    // A card's start button: the selector has already taken its view out of
    // the host and left its parent screen when this is called.
    virtual void startWorkout() {}
};

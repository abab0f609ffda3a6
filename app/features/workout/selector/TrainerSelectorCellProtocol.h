#pragma once

// A trainer card tells its screen that its start button was pressed.
class TrainerSelectorCellProtocol
{
public:
    virtual ~TrainerSelectorCellProtocol() = default;
    virtual void startWorkout() {}
};

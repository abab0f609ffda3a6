#pragma once

#include <memory>

class TrainerData;

// A trainer card in settings mode tells its screen that its Select button
// chose the card's trainer.
class TrainerSettingCellProtocol
{
public:
    virtual ~TrainerSettingCellProtocol() = default;
    virtual void defaultTrainerChanged(const std::shared_ptr<TrainerData> &trainer) {}
};

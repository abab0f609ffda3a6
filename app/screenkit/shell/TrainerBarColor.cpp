/*
 * Reads the colour from the current trainer at every call, so a change of trainer shows at the
 * next call.
 */
#include "app/screenkit/shell/TrainerBarColor.h"

#include "app/services/coaching/TrainerData.h"
#include "app/services/coaching/TrainerManager.h"

QColor trainerBarColor(const QColor &fallback)
{
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    return trainer ? trainer->navHeaderBackgroundColor() : fallback;
}

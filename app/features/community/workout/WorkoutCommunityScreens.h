#pragma once

#include "app/screenkit/shell/LogCommunityScreens.h"

// The log pages' comments and high fives of a synced workout: the two
// screens of app/services/community/workout, given the workout's guid.
class WorkoutCommunityScreens : public LogCommunityScreens
{
public:
    std::shared_ptr<platform::ui::ViewController> highFivesScreen(const QString &workoutGuid) override;
    std::shared_ptr<platform::ui::ViewController> commentsScreen(const QString &workoutGuid) override;

    // Makes these the log pages' screens.
    static void install();
};

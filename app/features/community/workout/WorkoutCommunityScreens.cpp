/*
 * Creates a new high-fives or comments screen for a workout on request, and install() registers
 * the class as the source of these screens.
 */
#include "app/features/community/workout/WorkoutCommunityScreens.h"

#include "app/features/community/workout/WorkoutCommentViewController.h"
#include "app/features/community/workout/WorkoutHighFiveViewController.h"

std::shared_ptr<platform::ui::ViewController> WorkoutCommunityScreens::highFivesScreen(const QString &workoutGuid)
{
    auto screen = std::make_shared<WorkoutHighFiveViewController>();
    // The guid has to be in place before the view loads, because the screen's viewDidLoad() starts
    // the request that uses it.
    screen->setWorkoutGuid(workoutGuid);
    return screen;
}

std::shared_ptr<platform::ui::ViewController> WorkoutCommunityScreens::commentsScreen(const QString &workoutGuid)
{
    auto screen = std::make_shared<WorkoutCommentViewController>();
    screen->setWorkoutGuid(workoutGuid);
    return screen;
}

void WorkoutCommunityScreens::install()
{
    LogCommunityScreens::setCurrent(std::make_shared<WorkoutCommunityScreens>());
}

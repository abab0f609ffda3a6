// workout_screen_killed_runner <store folder> <signal fd>
//
// Runs the short plan workout at index 6 through the workout screen on the
// manual clock (offscreen), into the log store in <store folder>. After the
// second step has finished it writes 'r' to the signal fd and waits to be
// killed, the workout still running.

#include "app/services/plan/AppData.h"
#include "app/services/plan/ExerciseItem.h"
#include "app/services/plan/WorkoutData.h"
#include "app/services/plan/WorkoutItem.h"
#include "app/services/coaching/WorkoutRunHelper.h"
#include "app/features/workout/workout/KovaWorkoutProgressViewController.h"
#include "app/services/history/CoreDataDBProvider.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/program/startup/kovaAppDelegate.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/video/MovieSource.h"

#include <QApplication>
#include <QThread>

#include <cstdlib>
#include <unistd.h>

namespace {

class InstantMovie final : public platform::video::MovieSource
{
public:
    using MovieSource::MovieSource;
    void cancelProcessing() override {}

protected:
    void startDecoding() override { endProcessing(); }
};

std::shared_ptr<AppData> shortPlan()
{
    QList<std::shared_ptr<WorkoutItem>> items;
    for (int i = 0; i < 7; ++i) {
        auto workout = std::make_shared<WorkoutItem>();
        workout->setName(QStringLiteral("WEEK 2 DAY 3"));
        QList<std::shared_ptr<ExerciseItem>> exercises;
        const std::pair<qint64, qint64> steps[] = {{0, 0}, {0, 60}, {2, 120}, {1, 60}, {4, 60}};
        for (const auto &[type, seconds] : steps) {
            auto item = std::make_shared<ExerciseItem>();
            item->setExerciseName(QStringLiteral("step"));
            item->setExerciseType(type);
            item->setExerciseDurationSeconds(seconds);
            exercises << item;
        }
        workout->setExerciseItems(exercises);
        items << workout;
    }
    auto data = std::make_shared<WorkoutData>();
    data->setWorkoutItems(items);
    auto app = std::make_shared<AppData>();
    app->setWorkoutData(data);
    return app;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    QApplication app(argc, argv);
    const int signalFd = std::atoi(argv[2]);
    auto provider = std::make_shared<CoreDataDBProvider>(QString::fromLocal8Bit(argv[1]));
    if (provider->setupDB())
        return 3;
    WorkoutLogDBManager::setSharedManager(WorkoutLogDBManager::initWithProvider(provider));
    UserDefaultsExtension::saveIsUseGPS(false);
    kovaAppDelegate::shared().setAppData(shortPlan());
    platform::video::setMovieFactory([](const QUrl &url) { return std::make_shared<InstantMovie>(url); });
    platform::ScopedManualClock manual;

    platform::ui::Window window;
    window.resize(platform::ui::Window::designSize());
    auto root = std::make_shared<platform::ui::ViewController>();
    window.setRootViewController(root);
    window.show();
    auto screen = KovaWorkoutProgressViewController::fromNib();
    screen->setWorkoutIndex(6);
    auto navigation = std::make_shared<platform::ui::NavigationController>(screen);
    navigation->setNavigationBarHidden(true);
    root->presentViewController(navigation, false);
    QCoreApplication::processEvents();
    screen->startWorkout();
    if (!screen->workoutRunHelper() || !screen->workoutRunHelper()->isStarted())
        return 4;
    // Into the third step: two steps are finished and saved.
    for (int second = 0; second < 200; ++second) {
        manual.clock.advance(1);
        QCoreApplication::processEvents();
    }
    if (::write(signalFd, "r", 1) != 1)
        return 5;
    for (;;)
        QThread::msleep(50); // the workout is still running when the parent kills it
}

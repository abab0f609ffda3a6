#pragma once

#include <functional>
#include <memory>

namespace platform::ui {
class ViewController;
}

// How the Log tab makes the page screen of a day's runs, opened on one run
// (the position of the run among the day's completed runs, oldest = 0).
// The app installs the real pager at start-up; with no factory installed a
// run row opens nothing.
class WorkoutLogsScreenFactory
{
public:
    using Factory =
        std::function<std::shared_ptr<platform::ui::ViewController>(int workoutIndex, int workoutInstance)>;

    static void setFactory(Factory factory) { slot() = std::move(factory); }
    static const Factory &factory() { return slot(); }

private:
    static Factory &slot()
    {
        static Factory installed;
        return installed;
    }
};

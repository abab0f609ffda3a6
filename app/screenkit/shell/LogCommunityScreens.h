#pragma once

#include <QString>

#include <memory>

namespace platform::ui {
class ViewController;
}

// The community's lists of a synced workout that the log pages open: who
// gave it high fives and its comments. The community screens install an
// implementation; until then the pages hide their high-five and comment
// buttons (isInstalled() is false) rather than open an empty list.
class LogCommunityScreens
{
public:
    virtual ~LogCommunityScreens() = default;
    virtual std::shared_ptr<platform::ui::ViewController> highFivesScreen(const QString &workoutGuid) = 0;
    virtual std::shared_ptr<platform::ui::ViewController> commentsScreen(const QString &workoutGuid) = 0;

    // Null when none is installed.
    static LogCommunityScreens *current();
    static bool isInstalled() { return current() != nullptr; }
    // Null removes it.
    static void setCurrent(std::shared_ptr<LogCommunityScreens> screens);
};

#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class MobileUser;
class WorkoutLogRecord;

namespace platform::ui {
class ViewController;
}

// The screens one feature opens in another. A feature never names another
// feature's class: it makes the screen from the storyboard registry under
// the names here (the program registers every screen at launch, AppShell)
// and sets it up through the small interface the screen implements. Until a
// screen is registered, the opener opens nothing in its place.

// A member's badge list (history), opened from the community and settings.
class BadgeListOpening
{
public:
    static inline const QString kStoryboard = QStringLiteral("KovaBadgeListViewController");
    static inline const QString kIdentifier = QStringLiteral("KovaBadgeListViewController");

    virtual ~BadgeListOpening() = default;
    virtual void setUser(const std::shared_ptr<MobileUser> &user) = 0;

    // The list of `user`'s badges; null when none is registered.
    static std::shared_ptr<platform::ui::ViewController> make(const std::shared_ptr<MobileUser> &user);
};

// A finished workout's statistics (history), opened by the workout after a
// run. The log is set through KovaWorkoutBasePopModalViewController, which
// the screen is.
class WorkoutStatisticsOpening
{
public:
    static inline const QString kStoryboard = QStringLiteral("WorkoutStatisticsViewController");
    static inline const QString kIdentifier = QStringLiteral("WorkoutStatisticsViewController");

    virtual ~WorkoutStatisticsOpening() = default;
    virtual void setNeedShowCompleteVideo(bool value) = 0;
    virtual void setExerciseTimeStatisticDic(std::optional<QVariantMap> dic) = 0;

    // The statistics of `log`; null when none is registered.
    static std::shared_ptr<platform::ui::ViewController> make(std::shared_ptr<WorkoutLogRecord> log);
    static WorkoutStatisticsOpening *of(const std::shared_ptr<platform::ui::ViewController> &screen);
};

// The workout options (settings), opened from the settings tab and, with
// launchFromWorkout, from the workout screen.
class WorkoutSettingsOpening
{
public:
    static inline const QString kStoryboard = QStringLiteral("WorkoutSettingsViewController");
    static inline const QString kIdentifier = QStringLiteral("WorkoutSettingsViewController");

    virtual ~WorkoutSettingsOpening() = default;
    virtual void setLaunchFromWorkout(bool value) = 0;

    // Null when none is registered.
    static std::shared_ptr<platform::ui::ViewController> make(bool launchFromWorkout);
};

// The trainer carousel (workout), opened from the workout options.
class TrainerSelectorOpening
{
public:
    static inline const QString kStoryboard = QStringLiteral("TrainerSelectorViewController");
    static inline const QString kIdentifier = QStringLiteral("TrainerSelectorViewController");

    virtual ~TrainerSelectorOpening() = default;
    virtual void setIsForWorkoutSettings(bool value) = 0;

    // Null when none is registered.
    static std::shared_ptr<platform::ui::ViewController> make(bool forWorkoutSettings);
};

// The Workout tab's root (workout), handed a day from the Log tab before
// that tab selects it.
class WorkoutTabOpening
{
public:
    virtual ~WorkoutTabOpening() = default;
    virtual void setIsFromLogListPage(bool value) = 0;
    virtual void setWorkoutIndex(quint64 index) = 0;
};

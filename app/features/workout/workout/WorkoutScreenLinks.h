#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class AudioControllerDelegate;
class TrainerSelectorProtocol;
class WorkoutLogRecord;

namespace platform::ui {
class NavigationController;
class ViewController;
} // namespace platform::ui

// The parts of the workout screen that other features build: the trainer
// selector, the GPS status badge, the music bar, the distance check with its
// treadmill screen, the statistics screen and the workout settings. Each is
// the app's own (TrainerSelectorViewController, GPSStatusViewManager,
// MusicControlView, TreadmillHelper, TreadmillUpdateDistanceViewController;
// the history's statistics and the settings' workout options, opened with
// launchFromWorkout, from the storyboard registry: null while not
// registered) unless a maker is installed here (tests install fakes).
namespace WorkoutScreenLinks {

struct TrainerSelector
{
    std::shared_ptr<platform::ui::ViewController> screen;
    // Shows a GPS signal status on the selector's badge.
    std::function<void(std::uint32_t status)> updateViewForStatus;
};
using TrainerSelectorMaker = std::function<TrainerSelector(std::weak_ptr<TrainerSelectorProtocol> delegate)>;

struct GpsStatusView
{
    QPointer<QWidget> view;
    std::function<void(std::uint32_t status)> updateViewForStatus;
};
using GpsStatusViewMaker = std::function<GpsStatusView()>;

struct MusicBar
{
    QPointer<QWidget> view;
    // Becomes the audio controller's delegate while the screen is on show.
    std::shared_ptr<AudioControllerDelegate> delegate;
    std::function<void()> stopMusic;
    std::function<void()> updatePlayPauseButtonState;
    // The bar's own switch for its buttons.
    std::function<void(bool enabled)> setEnabled;
};
using MusicBarMaker = std::function<MusicBar(platform::ui::NavigationController *navigation)>;

// Whether a distance (miles) is too small to be a GPS-measured run.
using DistanceCheck = std::function<bool(double miles)>;
// The next screen after a completed workout; `needShowCompleteVideo` is
// true when the app was in front at the end.
using LogScreenMaker = std::function<std::shared_ptr<platform::ui::ViewController>(
    std::shared_ptr<WorkoutLogRecord> log, bool needShowCompleteVideo)>;
// The workout settings, opened from the workout (launchFromWorkout).
using SettingsMaker = std::function<std::shared_ptr<platform::ui::ViewController>()>;

void setTrainerSelectorMaker(TrainerSelectorMaker maker);
void setGpsStatusViewMaker(GpsStatusViewMaker maker);
void setMusicBarMaker(MusicBarMaker maker);
void setIsGPSNotWorking(DistanceCheck check);
void setTreadmillScreenMaker(LogScreenMaker maker);
void setStatisticsScreenMaker(LogScreenMaker maker);
void setSettingsScreenMaker(SettingsMaker maker);

TrainerSelector makeTrainerSelector(std::weak_ptr<TrainerSelectorProtocol> delegate);
GpsStatusView makeGpsStatusView();
MusicBar makeMusicBar(platform::ui::NavigationController *navigation);
bool isGPSNotWorking(double miles);
std::shared_ptr<platform::ui::ViewController> makeTreadmillScreen(std::shared_ptr<WorkoutLogRecord> log,
                                                                  bool needShowCompleteVideo);
std::shared_ptr<platform::ui::ViewController> makeStatisticsScreen(std::shared_ptr<WorkoutLogRecord> log,
                                                                   bool needShowCompleteVideo);
std::shared_ptr<platform::ui::ViewController> makeSettingsScreen();

// Forgets every installed maker (tests).
void reset();

} // namespace WorkoutScreenLinks

/*
 * Hands the workout screen the neighbouring views and screens it needs without tying it to their
 * classes. Each make function looks in one shared Makers store for an installed replacement and
 * otherwise builds the app's own. The selector, badge and bar come back as structs whose callbacks
 * hold weak or guarded pointers, so a call after the target has gone does nothing. A replacement
 * log or settings screen that is null falls back to the default, while a replacement selector,
 * badge or bar is returned as it is.
 */
#include "app/features/workout/workout/WorkoutScreenLinks.h"

#include "app/features/workout/music/MusicControlView.h"
#include "app/features/workout/postworkout/TreadmillHelper.h"
#include "app/features/workout/postworkout/TreadmillUpdateDistanceViewController.h"
#include "app/features/workout/selector/GPSStatusViewManager.h"
#include "app/features/workout/selector/TrainerSelectorViewController.h"
#include "app/screenkit/links/FeatureScreenLinks.h"
#include "app/services/AppContext.h"
#include "app/screenkit/shell/NibRegistry.h"

namespace WorkoutScreenLinks {

namespace {

// An empty function in a slot means that the app's own part is used.
struct Makers
{
    TrainerSelectorMaker selector;
    GpsStatusViewMaker gpsStatus;
    MusicBarMaker musicBar;
    DistanceCheck gpsNotWorking;
    LogScreenMaker treadmill;
    LogScreenMaker statistics;
    SettingsMaker settings;
};

// Main thread only, like the screens.
Makers &makers()
{
    // Built on first use, so a setter may run during static initialisation of another source file.
    static Makers instance;
    return instance;
}

} // namespace

// Each setter overwrites the earlier entry, and passing an empty function brings the app's own
// part back.
void setTrainerSelectorMaker(TrainerSelectorMaker maker) { makers().selector = std::move(maker); }
void setGpsStatusViewMaker(GpsStatusViewMaker maker) { makers().gpsStatus = std::move(maker); }
void setMusicBarMaker(MusicBarMaker maker) { makers().musicBar = std::move(maker); }
void setIsGPSNotWorking(DistanceCheck check) { makers().gpsNotWorking = std::move(check); }
void setTreadmillScreenMaker(LogScreenMaker maker) { makers().treadmill = std::move(maker); }
void setStatisticsScreenMaker(LogScreenMaker maker) { makers().statistics = std::move(maker); }
void setSettingsScreenMaker(SettingsMaker maker) { makers().settings = std::move(maker); }

TrainerSelector makeTrainerSelector(std::weak_ptr<TrainerSelectorProtocol> delegate)
{
    if (makers().selector)
        return makers().selector(std::move(delegate));
    // The trainer carousel in start mode.
    auto selector = std::make_shared<TrainerSelectorViewController>();
    selector->setIsForWorkoutSettings(false);
    selector->setDelegate(std::move(delegate));
    // A strong pointer in the callback would keep the selector alive for as long as anyone held
    // the callback.
    const std::weak_ptr<TrainerSelectorViewController> weak = selector;
    return {selector, [weak](std::uint32_t status) {
                if (const auto shown = weak.lock())
                    shown->updateViewForStatus(status);
            }};
}

GpsStatusView makeGpsStatusView()
{
    if (makers().gpsStatus)
        return makers().gpsStatus();
    // The GPS badge; its manager lives as long as the badge does.
    auto *manager = new GPSStatusViewManager;
    QWidget *badge = manager->statusView();
    if (!badge) {
        // Without a badge there is no parent to own the manager, so it must be deleted here.
        delete manager;
        return {};
    }
    // Qt deletes children with their parent, so the badge takes the manager with it and the
    // guarded pointer below turns null.
    manager->setParent(badge);
    QPointer<GPSStatusViewManager> guarded(manager);
    return {badge, [guarded](std::uint32_t status) {
                if (guarded)
                    guarded->updateViewForStatus(status);
            }};
}

MusicBar makeMusicBar(platform::ui::NavigationController *navigation)
{
    if (makers().musicBar)
        return makers().musicBar(navigation);
    // The app's music bar from its interface file.
    MusicControlView::registerNib();
    auto *bar = ViewGlobal::firstViewFromNib<MusicControlView>();
    if (!bar)
        return {};
    bar->setAudioController(AppContext::shared().audCtrl());
    bar->setNavController(navigation);
    // Whoever parents the bar may delete it while the link is still held, so the three callbacks
    // share a pointer that turns null at that moment.
    QPointer<MusicControlView> guarded(bar);
    MusicBar link;
    link.view = bar;
    // The link carries the delegate because the bar does not register itself here: the workout
    // screen passes it to the audio controller.
    link.delegate = bar->audioControllerDelegate();
    link.stopMusic = [guarded] {
        if (guarded)
            guarded->stopMusic();
    };
    link.updatePlayPauseButtonState = [guarded] {
        if (guarded)
            guarded->updatePlayPauseButtonState();
    };
    link.setEnabled = [guarded](bool enabled) {
        if (guarded)
            guarded->setEnabled(enabled);
    };
    return link;
}

bool isGPSNotWorking(double miles)
{
    // The installed check decides alone when there is one; its answer is not combined with
    // TreadmillHelper's.
    return makers().gpsNotWorking ? makers().gpsNotWorking(miles) : TreadmillHelper::isGPSNotWorking(miles);
}

std::shared_ptr<platform::ui::ViewController> makeTreadmillScreen(std::shared_ptr<WorkoutLogRecord> log,
                                                                  bool needShowCompleteVideo)
{
    if (makers().treadmill)
        if (auto screen = makers().treadmill(log, needShowCompleteVideo))
            return screen;
    auto treadmill = std::make_shared<TreadmillUpdateDistanceViewController>();
    treadmill->setIsModal(false);
    treadmill->setUserWorkoutLog(std::move(log));
    treadmill->setNeedShowCompleteVideo(needShowCompleteVideo);
    return treadmill;
}

std::shared_ptr<platform::ui::ViewController> makeStatisticsScreen(std::shared_ptr<WorkoutLogRecord> log,
                                                                   bool needShowCompleteVideo)
{
    if (makers().statistics)
        if (auto screen = makers().statistics(log, needShowCompleteVideo))
            return screen;
    auto statistics = WorkoutStatisticsOpening::make(std::move(log));
    // The opening yields null while its screen is not registered, so the flag is set only on a
    // real screen and the caller must be ready for null.
    if (statistics)
        WorkoutStatisticsOpening::of(statistics)->setNeedShowCompleteVideo(needShowCompleteVideo);
    return statistics;
}

std::shared_ptr<platform::ui::ViewController> makeSettingsScreen()
{
    if (makers().settings)
        if (auto screen = makers().settings())
            return screen;
    return WorkoutSettingsOpening::make(true);
}

void reset()
{
    // Assigning a fresh struct empties all the slots at once, so a slot added later is covered
    // too.
    makers() = Makers{};
}

} // namespace WorkoutScreenLinks

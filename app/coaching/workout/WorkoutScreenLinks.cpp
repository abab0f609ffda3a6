/*
 * Holds one replaceable factory for each linked screen or view and calls it on request. The set
 * functions fill a single shared Makers object, and the make functions read it at the moment of
 * the call, so a maker installed later serves the calls after it. With nothing installed the
 * answer is a fallback: an empty link, a titled placeholder screen, false, or for the music bar
 * the app's own view.
 */
#include "app/coaching/workout/WorkoutScreenLinks.h"

#include "app/coaching/music/MusicControlView.h"
#include "app/kovaAppDelegate.h"
#include "app/shell/KovaTabPlaceholderViewController.h"
#include "app/shell/NibRegistry.h"

namespace WorkoutScreenLinks {

namespace {

// An empty member means nothing is installed, so the readers below test a member before calling
// it.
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
    // Built on first use, so a setter called during static initialization finds it ready.
    static Makers instance;
    return instance;
}

std::shared_ptr<platform::ui::ViewController> placeholder(const QString &title)
{
    return std::make_shared<KovaTabPlaceholderViewController>(title);
}

} // namespace

void setTrainerSelectorMaker(TrainerSelectorMaker maker) { makers().selector = std::move(maker); }
void setGpsStatusViewMaker(GpsStatusViewMaker maker) { makers().gpsStatus = std::move(maker); }
void setMusicBarMaker(MusicBarMaker maker) { makers().musicBar = std::move(maker); }
void setIsGPSNotWorking(DistanceCheck check) { makers().gpsNotWorking = std::move(check); }
void setTreadmillScreenMaker(LogScreenMaker maker) { makers().treadmill = std::move(maker); }
void setStatisticsScreenMaker(LogScreenMaker maker) { makers().statistics = std::move(maker); }
void setSettingsScreenMaker(SettingsMaker maker) { makers().settings = std::move(maker); }

TrainerSelector makeTrainerSelector(std::weak_ptr<TrainerSelectorProtocol> delegate)
{
    return makers().selector ? makers().selector(std::move(delegate)) : TrainerSelector{};
}

GpsStatusView makeGpsStatusView()
{
    return makers().gpsStatus ? makers().gpsStatus() : GpsStatusView{};
}

// An installed maker replaces the built-in bar entirely, even if what it returns is empty.
// Otherwise the view is loaded, joined to the app's audio controller and the given navigation, and
// wrapped in a MusicBar whose actions call back into that view.
MusicBar makeMusicBar(platform::ui::NavigationController *navigation)
{
    if (makers().musicBar)
        return makers().musicBar(navigation);
    // The app's music bar from its interface file.
    MusicControlView::registerNib();
    auto *bar = ViewGlobal::firstViewFromNib<MusicControlView>();
    // Without a view in the interface file the caller gets a MusicBar with nothing set.
    if (!bar)
        return {};
    bar->setAudioController(kovaAppDelegate::shared().audCtrl());
    bar->setNavController(navigation);
    // The actions can be kept longer than the widget lives. The QPointer turns null when the
    // widget is destroyed, so a late stopMusic or setEnabled does nothing instead of reaching a
    // deleted object.
    QPointer<MusicControlView> guarded(bar);
    MusicBar link;
    link.view = bar;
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
    // With no check installed the answer is false for any distance, so no GPS trouble is reported.
    return makers().gpsNotWorking && makers().gpsNotWorking(miles);
}

std::shared_ptr<platform::ui::ViewController> makeTreadmillScreen(std::shared_ptr<WorkoutLogRecord> log,
                                                                  bool needShowCompleteVideo)
{
    // Both a missing maker and a maker that returns null end at the placeholder, so the caller
    // gets a screen either way. The log has been moved away by then, which is fine because the
    // placeholder does not use it.
    if (makers().treadmill)
        if (auto screen = makers().treadmill(std::move(log), needShowCompleteVideo))
            return screen;
    return placeholder(QStringLiteral("Distance"));
}

std::shared_ptr<platform::ui::ViewController> makeStatisticsScreen(std::shared_ptr<WorkoutLogRecord> log,
                                                                   bool needShowCompleteVideo)
{
    // Falls back in the same two cases as makeTreadmillScreen.
    if (makers().statistics)
        if (auto screen = makers().statistics(std::move(log), needShowCompleteVideo))
            return screen;
    return placeholder(QStringLiteral("Statistics"));
}

std::shared_ptr<platform::ui::ViewController> makeSettingsScreen()
{
    if (makers().settings)
        if (auto screen = makers().settings())
            return screen;
    return placeholder(QStringLiteral("Settings"));
}

void reset()
{
    // Assigning a fresh Makers also clears members added later, with no list to keep up here.
    // Links and screens already handed out are not touched.
    makers() = Makers{};
}

} // namespace WorkoutScreenLinks

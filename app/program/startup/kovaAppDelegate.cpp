/*
 * Gives the program one delegate object, most of whose data accessors pass straight through to
 * AppContext, while the workout sync helper is kept here. Coming to the front is the main decision
 * point: a signed-in user gets a refresh, push registration and a sync, and anyone else gets the
 * welcome flow on a first launch. That flow comes back to this object, because the onboarding
 * reports its end to the delegate, which then puts up the weight question. The audio controller is
 * built here too, and is handed to AppContext once it is set up.
 */
#include "app/program/startup/kovaAppDelegate.h"

#include "app/services/AppContext.h"
#include "app/services/WorkoutAudioControl.h"
#include "app/services/plan/AppData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/services/Global.h"
#include "app/services/EventLogger.h"
#include "app/services/history/UserData.h"
#include "app/services/sync/SyncWorkoutHelper.h"
#include "platform/foundation/AppFolders.h"
#include "app/screenkit/global/AnalyticsText.h"
#include "app/services/device/DeviceHardware.h"
#include "app/services/account/LoginManager.h"
#include "app/features/onboarding/OnboardNavigationController.h"
#include "app/screenkit/links/WeightQuestion.h"
#include "app/features/onboarding/WelcomeViewController.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/ui/Window.h"
#include "app/program/startup/AppShell.h"
#include "app/program/startup/BlurCover.h"
#include "app/program/startup/PendingNotifications.h"
#include "platform/network/Reachability.h"

#include <QCoreApplication>

kovaAppDelegate &kovaAppDelegate::shared()
{
    // Made on the first call and destroyed during static destruction, after main() has returned;
    // the destructor therefore has to cope with an application object that is already gone.
    static kovaAppDelegate delegate;
    return delegate;
}

kovaAppDelegate::kovaAppDelegate() = default;

kovaAppDelegate::~kovaAppDelegate()
{
    // Widgets cannot outlive the application object: a program that did not
    // tear the window down in time leaves it to the operating system.
    if (!QCoreApplication::instance()) {
        (void)m_blurCover.release();
        (void)m_shell.release();
    }
}

// What the app loads and creates once lives in AppContext, below every
// screen, so that screens and services reach it without the delegate.
std::shared_ptr<AppData> kovaAppDelegate::appData()
{
    return AppContext::shared().appData();
}

void kovaAppDelegate::setAppData(std::shared_ptr<AppData> appData)
{
    AppContext::shared().setAppData(std::move(appData));
}

std::shared_ptr<UserData> kovaAppDelegate::userData()
{
    return AppContext::shared().userData();
}

void kovaAppDelegate::setUserData(std::shared_ptr<UserData> userData)
{
    AppContext::shared().setUserData(std::move(userData));
}

void kovaAppDelegate::saveUserData(const QString &path)
{
    AppContext::shared().saveUserData(path);
}

std::shared_ptr<SyncWorkoutHelper> kovaAppDelegate::syncWorkoutHelper()
{
    // A helper made here has no app data or user data yet. createSyncWorkoutHelper() reuses an
    // existing instance and gives it both, so callers keep the same object across that launch
    // step.
    if (!m_syncWorkoutHelper)
        m_syncWorkoutHelper = std::make_shared<SyncWorkoutHelper>();
    return m_syncWorkoutHelper;
}

bool kovaAppDelegate::gpsEnabledDevice()
{
    return AppContext::gpsEnabledDevice();
}

platform::ui::ViewController *kovaAppDelegate::tabBarController() const
{
    return AppContext::shared().tabBarController();
}

// Only a weak pointer is passed on, so registering a controller here does not keep it alive.
void kovaAppDelegate::setTabBarController(std::weak_ptr<platform::ui::ViewController> controller)
{
    AppContext::shared().setTabBarController(std::move(controller));
}

void kovaAppDelegate::presentWelcomeScreen()
{
    // Both early returns leave the first-launch flag untouched, so a later activation tries the
    // welcome flow again.
    platform::ui::ViewController *tabs = tabBarController();
    if (!tabs)
        return;
    auto &registry = platform::ui::StoryboardRegistry::shared();
    // The storyboard is registered on demand, since instantiate() below needs the entry and a
    // repeated call must not register it twice.
    if (!registry.contains(WelcomeViewController::kStoryboard, WelcomeViewController::kIdentifier))
        WelcomeViewController::registerInStoryboard();
    auto welcome = registry.instantiate(WelcomeViewController::kStoryboard, WelcomeViewController::kIdentifier);
    if (!welcome)
        return;
    auto onboarding = std::make_shared<OnboardNavigationController>(welcome);
    onboarding->setDismissDelegate(this);
    tabs->presentViewController(onboarding, true);
    // The value is inverted: hasLoggedInBefore() == false is logged as a yes for FIRST_LOGIN.
    EventLogger::logEvent(QStringLiteral("LOGIN_WELCOME_SCREEN_LOADED"),
                          {{QStringLiteral("FIRST_LOGIN"), yesNoStringFromBool(!Global::hasLoggedInBefore())}});
    markAppisAlreadyLaunched();
}

// Reached both from the end of the launch, once the keychain has been read, and from the
// activation notification, so it can run several times in one run and each step has to bear
// repeating.
void kovaAppDelegate::applicationDidBecomeActive()
{
    PendingNotifications::removeAll();
    if (const auto audio = audCtrl())
        audio->endPlayWorkoutAudio();
    if (LoginManager::sharedInstance().isLoggedIn()) {
        // The result is ignored: push registration and the workout sync below are started whether
        // or not the refresh succeeds.
        LoginManager::sharedInstance().getLoggedInUser([](const std::optional<platform::Error> &) {});
        registerForPushNotifications();
        syncWorkoutHelper()->synchWorkoutsToServer();
        return;
    }
    if (UserDefaultsExtension::isAppFirstLaunch())
        presentWelcomeScreen();
}

void kovaAppDelegate::markAppisAlreadyLaunched()
{
    UserDefaultsExtension::saveIsAppFirstLaunch(false);
}

void kovaAppDelegate::onbardNavigationControllerDismissed()
{
    // Told while the onboarding is still leaving; the tab bar controller
    // takes a new presentation once that has finished.
    platform::Dispatch::runOnMainThread([this] {
        // This block can run after tearDown(). The delegate itself still exists then, but its
        // screens are gone, and the flag stops a new one from coming up.
        if (m_tornDown)
            return;
        platform::ui::ViewController *tabs = tabBarController();
        if (!tabs)
            return;
        auto question = std::make_shared<platform::ui::NavigationController>(WeightQuestion::make());
        tabs->presentViewController(question, true);
    });
}

void kovaAppDelegate::initAudio()
{
    // Keeps a second call from replacing a controller in use; tearDown() clears it, so the next
    // launch makes a new one.
    if (audCtrl())
        return;
    auto controller = std::make_shared<AudioController>();
    controller->setEnableSfxDucking(true);
    controller->setEnableSingleSfxPlayback(true);
    auto &trainers = TrainerManager::sharedManager();
    controller->setSoundVolume(trainers.trainerAudioVolume());
    controller->shuffleSong(UserDefaultsExtension::isShuffleMusic());
    // There may be no current trainer; the intro clips below are registered either way.
    if (const auto trainer = trainers.currentTrainer())
        trainer->registerAudioClips(controller.get());
    trainers.registerTrainerIntroAudio(controller.get());
    // Published last, so that audCtrl() yields either nullptr or a controller with its volume,
    // shuffle setting and clips in place.
    setAudCtrl(std::move(controller));
}

QString kovaAppDelegate::getTexNameByTrainerTexType(int texType) const
{
    return AppContext::shared().getTexNameByTrainerTexType(texType);
}

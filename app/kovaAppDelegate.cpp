/*
 * Holds objects shared across the app and reacts when the app comes to the front. App data, user
 * data and the sync helper are created on first request, while the audio controller exists only
 * after initAudio. On activation a logged-in user gets an account refresh, push registration and a
 * workout sync; a logged-out user on the first launch gets the welcome screen. When that
 * onboarding is dismissed, the weight question is presented from the same tab bar controller.
 */
#include "app/kovaAppDelegate.h"

#include "app/WorkoutAudioControl.h"
#include "app/coaching/AppData.h"
#include "app/coaching/TrainerManager.h"
#include "app/Global.h"
#include "app/account/EventLogger.h"
#include "app/history/UserData.h"
#include "app/history/sync/SyncWorkoutHelper.h"
#include "platform/foundation/AppFolders.h"
#include "app/global/AnalyticsText.h"
#include "app/onboarding/DeviceHardware.h"
#include "app/account/LoginManager.h"
#include "app/onboarding/OnboardNavigationController.h"
#include "app/onboarding/WeightQuestion.h"
#include "app/onboarding/WelcomeViewController.h"
#include "app/preferences/UserDefaultsExtension.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StoryboardRegistry.h"
#include "platform/ui/Window.h"
#include "app/shell/AppShell.h"
#include "app/startup/BlurCover.h"
#include "app/startup/PendingNotifications.h"
#include "platform/network/Reachability.h"

#include <QCoreApplication>

kovaAppDelegate &kovaAppDelegate::shared()
{
    static kovaAppDelegate delegate;
    return delegate;
}

kovaAppDelegate::kovaAppDelegate() = default;

// The shared delegate is a static, so this can run at program exit, after an application object
// local to main is gone. release() gives up the pointers without running the destructors.
kovaAppDelegate::~kovaAppDelegate()
{
    // Widgets cannot outlive the application object: a program that did not
    // tear the window down in time leaves it to the operating system.
    if (!QCoreApplication::instance()) {
        (void)m_blurCover.release();
        (void)m_shell.release();
    }
}

std::shared_ptr<AppData> kovaAppDelegate::appData()
{
    if (!m_appData)
        m_appData = std::make_shared<AppData>();
    return m_appData;
}

// Passing null makes the next appData() call create a new object.
void kovaAppDelegate::setAppData(std::shared_ptr<AppData> appData)
{
    m_appData = std::move(appData);
}

std::shared_ptr<UserData> kovaAppDelegate::userData()
{
    if (!m_userData)
        m_userData = UserData::loadFromFile();
    return m_userData;
}

// Passing null drops the copy in memory, and the next userData() call loads from the file again.
void kovaAppDelegate::setUserData(std::shared_ptr<UserData> userData)
{
    m_userData = std::move(userData);
}

// An empty path selects the standard archive file. Saving goes through userData(), so if nothing
// is loaded yet, the file is read first.
void kovaAppDelegate::saveUserData(const QString &path)
{
    const QString target = path.isEmpty() ? UserData::archiveFilePath() : path;
    if (target.isEmpty())
        return;
    // If archiving yields no bytes, nothing is written and an existing file stays as it was.
    if (const auto bytes = userData()->archivedData())
        platform::FileProtection::writeFile(target, *bytes, platform::FileProtection::Write::Atomic);
}

std::shared_ptr<SyncWorkoutHelper> kovaAppDelegate::syncWorkoutHelper()
{
    if (!m_syncWorkoutHelper)
        m_syncWorkoutHelper = std::make_shared<SyncWorkoutHelper>();
    return m_syncWorkoutHelper;
}

bool kovaAppDelegate::gpsEnabledDevice()
{
    // The marketing name, not the raw identifier: a phone-sized simulator
    // ("x86_64") is named "iPhone Simulator" and counts as a phone.
    return DeviceHardware::modelName().contains(QStringLiteral("iPhone"));
}

// The registered controller is held weakly, so once it is gone the key window's root takes its
// place; with no window either, the result is null. The returned pointer keeps nothing alive, so
// look it up each time rather than storing it.
platform::ui::ViewController *kovaAppDelegate::tabBarController() const
{
    if (auto controller = m_tabBarController.lock())
        return controller.get();
    platform::ui::Window *window = platform::ui::Window::keyWindow();
    return window ? window->rootViewController().get() : nullptr;
}

void kovaAppDelegate::setTabBarController(std::weak_ptr<platform::ui::ViewController> controller)
{
    m_tabBarController = std::move(controller);
}

void kovaAppDelegate::presentWelcomeScreen()
{
    platform::ui::ViewController *tabs = tabBarController();
    if (!tabs)
        return;
    auto &registry = platform::ui::StoryboardRegistry::shared();
    // Registering only when the entry is absent lets this method run more than once.
    if (!registry.contains(WelcomeViewController::kStoryboard, WelcomeViewController::kIdentifier))
        WelcomeViewController::registerInStoryboard();
    auto welcome = registry.instantiate(WelcomeViewController::kStoryboard, WelcomeViewController::kIdentifier);
    if (!welcome)
        return;
    auto onboarding = std::make_shared<OnboardNavigationController>(welcome);
    // Set before presenting, so that the dismissal is reported back here and the weight question
    // can follow.
    onboarding->setDismissDelegate(this);
    tabs->presentViewController(onboarding, true);
    EventLogger::logEvent(QStringLiteral("LOGIN_WELCOME_SCREEN_LOADED"),
                          {{QStringLiteral("FIRST_LOGIN"), yesNoStringFromBool(!Global::hasLoggedInBefore())}});
    // Reached only once the screen has been presented. The early returns above leave the
    // first-launch flag set, so a later activation tries again.
    markAppisAlreadyLaunched();
}

void kovaAppDelegate::applicationDidBecomeActive()
{
    PendingNotifications::removeAll();
    if (m_audCtrl)
        m_audCtrl->endPlayWorkoutAudio();
    if (LoginManager::sharedInstance().isLoggedIn()) {
        // The empty callback ignores the outcome: push registration and the sync start without
        // waiting for it.
        LoginManager::sharedInstance().getLoggedInUser([](const std::optional<platform::Error> &) {});
        registerForPushNotifications();
        syncWorkoutHelper()->synchWorkoutsToServer();
        // Without this return, a logged-in user whose first-launch flag is still set would also
        // get the welcome screen.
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
        // Teardown may happen between queuing this block and running it, so the flag is tested
        // here, and the controller is looked up here too.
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
    // Later calls do nothing, so a trainer, volume or shuffle setting changed after the first call
    // is not picked up here.
    if (m_audCtrl)
        return;
    auto controller = std::make_shared<AudioController>();
    controller->setEnableSfxDucking(true);
    controller->setEnableSingleSfxPlayback(true);
    auto &trainers = TrainerManager::sharedManager();
    controller->setSoundVolume(trainers.trainerAudioVolume());
    controller->shuffleSong(UserDefaultsExtension::isShuffleMusic());
    // With no current trainer these clips are skipped, but the intro audio below is still
    // registered.
    if (const auto trainer = trainers.currentTrainer())
        trainer->registerAudioClips(controller.get());
    trainers.registerTrainerIntroAudio(controller.get());
    // Stored last, so m_audCtrl stays null until the controller is fully set up.
    m_audCtrl = std::move(controller);
}

// Gives a null QString when no trainer is selected.
QString kovaAppDelegate::getTexNameByTrainerTexType(int texType) const
{
    const auto trainer = TrainerManager::sharedManager().currentTrainer();
    return trainer ? trainer->getTexByType(texType) : QString();
}

#pragma once

#include "app/coaching/AudioController.h"
#include "app/onboarding/OnboardNavigationController.h"

#include <memory>

class AppData;
class SyncWorkoutHelper;
class UserData;

namespace platform::ui {
class ViewController;
}

// The application delegate: the one place the app keeps what it loads and
// creates at launch (the plan and app texts, the audio controller) and
// what it knows of the device. Main thread only.
class kovaAppDelegate : public OnboardNavigationControllerDelegate
{
public:
    static kovaAppDelegate &shared();

    // The plan and app texts, loaded from the app package on first use.
    std::shared_ptr<AppData> appData();
    // Replaces them (tests, or a launch that loaded them already); nullptr
    // loads them again on the next use.
    void setAppData(std::shared_ptr<AppData> appData);

    // The legacy user data (route counter, last sync date): read from
    // "userData.dat" in the documents folder on first use, or new when there
    // is no readable file; present for the whole run.
    std::shared_ptr<UserData> userData();
    // Replaces it (a launch that read it already, tests); nullptr reads the
    // file again on the next use.
    void setUserData(std::shared_ptr<UserData> userData);
    // Writes userData() to `path` (default: "userData.dat" in the documents
    // folder) in one atomic replace, owner-only. Failures are not reported:
    // the previous file stays whole.
    void saveUserData(const QString &path = QString());
    // The two-way workout sync the app runs when it comes to the front while
    // signed in; made on first use.
    std::shared_ptr<SyncWorkoutHelper> syncWorkoutHelper();

    // The audio controller; nullptr until the app has created one, and
    // callers then skip what they would have asked of it.
    std::shared_ptr<AudioController> audCtrl() const { return m_audCtrl; }
    void setAudCtrl(std::shared_ptr<AudioController> controller) { m_audCtrl = std::move(controller); }
    // Creates the audio controller once (nothing when there is one): clips
    // ducked and one at a time, the trainer volume, the shuffle preference,
    // the current trainer's clips and the trainers' intro clips registered.
    // Program start runs it on the main thread.
    void initAudio();
    // The current trainer's texture name of `texType`; empty without one.
    QString getTexNameByTrainerTexType(int texType) const;

    // Whether the device is a phone with GPS: its marketing name
    // (DeviceHardware::modelName) contains "iPhone".
    static bool gpsEnabledDevice();

    // The controller the app's screens are presented over: the one set
    // here, else the key window's root (the tab bar controller).
    platform::ui::ViewController *tabBarController() const;
    void setTabBarController(std::weak_ptr<platform::ui::ViewController> controller);

    // The first-launch welcome flow: the welcome screen at the root of an
    // onboarding navigation controller that reports its end here, presented
    // over the tab bar controller; logs its event and marks the app as
    // launched. Nothing happens without a tab bar controller.
    void presentWelcomeScreen();
    // The app came to the front: on the first launch, while nobody is
    // signed in, the welcome flow comes up (once).
    void applicationDidBecomeActive();
    // The welcome flow has been offered: it is not shown again.
    void markAppisAlreadyLaunched();
    // The onboarding has gone: the weight question comes up over the tab bar
    // controller, as soon as the dismissal has finished.
    void onbardNavigationControllerDismissed() override;

private:
    kovaAppDelegate() = default;

    std::shared_ptr<AppData> m_appData;
    std::shared_ptr<UserData> m_userData;
    std::shared_ptr<SyncWorkoutHelper> m_syncWorkoutHelper;
    std::shared_ptr<AudioController> m_audCtrl;
    std::weak_ptr<platform::ui::ViewController> m_tabBarController;
};

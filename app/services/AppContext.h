#pragma once

#include <QString>

#include <functional>
#include <memory>

class AppData;
class AudioController;
class UserData;

namespace platform::ui {
class ViewController;
}

// What the app loads and creates once and every screen and service reads:
// the plan and app texts, the legacy user data, the audio controller and
// the controller the app's screens are presented over. The application
// delegate (kovaAppDelegate, in the program above every other layer) fills
// it at launch and hands the same objects out through its own accessors.
// Main thread only.
class AppContext
{
public:
    static AppContext &shared();

    // The plan and app texts, loaded from the app package on first use.
    std::shared_ptr<AppData> appData();
    // Replaces them; nullptr loads them again on the next use.
    void setAppData(std::shared_ptr<AppData> appData);

    // The legacy user data (route counter, last sync date): read from
    // "userData.dat" in the documents folder on first use, or new when there
    // is no readable file.
    std::shared_ptr<UserData> userData();
    // Replaces it; nullptr reads the file again on the next use.
    void setUserData(std::shared_ptr<UserData> userData);
    // The user data when it has been read or set; nullptr before.
    std::shared_ptr<UserData> loadedUserData() const { return m_userData; }
    // Writes userData() to `path` (default: "userData.dat" in the documents
    // folder) in one atomic replace, owner-only. Failures are not reported:
    // the previous file stays whole.
    void saveUserData(const QString &path = QString());

    // The audio controller (coaching/, above the app context: this only
    // holds it; include its header to use it); nullptr until the app has
    // created one, and callers then skip what they would have asked of it.
    std::shared_ptr<AudioController> audCtrl() const { return m_audCtrl; }
    void setAudCtrl(std::shared_ptr<AudioController> controller) { m_audCtrl = std::move(controller); }

    // The current trainer's texture name of `texType`; empty without one.
    QString getTexNameByTrainerTexType(int texType) const;
    // Where those names come from: the program's launch installs the
    // trainer manager's (coaching/, above the app context); until then
    // every name is empty.
    using TrainerTextureSource = std::function<QString(int texType)>;
    static void setTrainerTextureSource(TrainerTextureSource source);

    // Whether the device is a phone with GPS: its marketing name
    // (DeviceHardware::modelName) contains "iPhone".
    static bool gpsEnabledDevice();

    // The controller the app's screens are presented over: the one set
    // here, else what the installed source answers (the key window's root,
    // the tab bar controller); nullptr when neither gives one.
    platform::ui::ViewController *tabBarController() const;
    void setTabBarController(std::weak_ptr<platform::ui::ViewController> controller);
    // Where that controller comes from when none is set: the program's
    // launch installs the screen kit's (ServiceScreens::keyWindowRoot);
    // until something is installed there is none.
    using PresentingRootSource = std::function<platform::ui::ViewController *()>;
    static void setPresentingRootSource(PresentingRootSource source);

private:
    AppContext() = default;

    std::shared_ptr<AppData> m_appData;
    std::shared_ptr<UserData> m_userData;
    std::shared_ptr<AudioController> m_audCtrl;
    std::weak_ptr<platform::ui::ViewController> m_tabBarController;
};

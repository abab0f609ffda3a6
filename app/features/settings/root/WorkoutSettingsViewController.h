#pragma once

#include "app/screenkit/links/FeatureScreenLinks.h"
#include "platform/tables/TableView.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

// "Workout Options": the trainer, the background cue, the halfway and
// vibration cues, the sound help and, under "Other", the screen lock. Every
// value is read from the preferences each time the table is built and every
// switch writes its value at once; "Disable Auto-Lock" also switches the
// display's idle timer at once. Opened from the settings screen and from
// the running workout (launchFromWorkout: the navigation bar is shown).
// Main thread only.
class WorkoutSettingsViewController : public platform::ui::ViewController,
                                      private platform::ui::TableViewDataSource,
                                      private platform::ui::TableViewDelegate,
                                      public WorkoutSettingsOpening
{
    Q_OBJECT

public:
    static inline const QString kNibName = QStringLiteral("WorkoutSettingsViewController");
    static inline const QString kCellIdentifier = QStringLiteral("SettingsViewCell");
    static inline const QString kSwitchCellIdentifier = QStringLiteral("SettingsViewSwitchCell");
    static inline const QString kHeaderIdentifier = QStringLiteral("SettingsHeaderTableViewCell");
    static inline const QString kBackgroundCueMessage = QStringLiteral(
        "If your location service is disabled, please use your computer's sound settings to adjust the volume. "
        "Meanwhile, please tap 'Ok' and make sure this app is allowed to prompt you with notifications.");

    enum Row { TrainerRow = 0, BackgroundCueRow = 1, HalfwayRow = 2, VibrationRow = 3, SoundHelpRow = 4 };
    enum OtherRow { OtherHeaderRow = 0, AutoLockRow = 1 };

    WorkoutSettingsViewController() = default;
    ~WorkoutSettingsViewController() override;

    // Registers the screen under its interface-file name (storyboard and
    // identifier alike).
    static void registerInStoryboard();

    platform::ui::TableView *tableView() const { return m_tableView; }
    bool launchFromWorkout() const { return m_launchFromWorkout; }
    void setLaunchFromWorkout(bool value) override { m_launchFromWorkout = value; }
    bool isGoToSelectTrainerPage() const { return m_isGoToSelectTrainerPage; }
    void setIsGoToSelectTrainerPage(bool value) { m_isGoToSelectTrainerPage = value; }

    // Stores the units flag from a switch (no row shows one).
    static void meterSwitchChanged(bool on);
    // Plays the current trainer's sample clip without vibration.
    static void sliderStopped();
    static void sliderChanged() {}

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    int numberOfSections(platform::ui::TableView *) override { return 2; }
    int numberOfRowsInSection(platform::ui::TableView *, int section) override;
    double heightForRowAtIndexPath(platform::ui::TableView *, const platform::ui::IndexPath &indexPath) override;
    double heightForHeaderInSection(platform::ui::TableView *, int) override { return 0; }
    double heightForFooterInSection(platform::ui::TableView *, int) override { return 0; }
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;

    platform::ui::TableViewCell *switchCell(platform::ui::TableView *tableView, const QString &title, bool on,
                                            std::function<void(bool)> changed);
    platform::ui::TableViewCell *arrowCell(platform::ui::TableView *tableView, const QString &title,
                                           const QString &detail);
    void openTrainerSelector();
    void showBackgroundCueAlert();
    // Back to the Settings list this screen was opened from, with the row of
    // the permission pointed out; false when this screen is not on top of
    // one.
    bool backToSettingsAtRow(int deniedPermissionType);
    void openSoundHelp();

    QPointer<platform::ui::TableView> m_tableView;
    bool m_launchFromWorkout = false;
    bool m_isGoToSelectTrainerPage = false;
};

#pragma once

#include "platform/tables/TableView.h"
#include "platform/tables/TableViewDataSource.h"
#include "platform/tables/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <cstdint>

namespace platform::ui {
class ImageView;
}

// The plain trainer list ("Trainer"): the five trainers as 100-point rows,
// the current one ticked. A tapped row becomes the current trainer at once
// and introduces itself; when the screen goes away after the choice changed,
// the choice is reported to analytics, the new trainer's clips are
// registered with the app's audio controller and open screens are re-skinned
// ("KOVA_TRAINER_RESKIN"). Leaving always stops a clip still playing.
// Reached through the storyboard registry. Main thread only.
class SettingsTrainerView : public platform::ui::ViewController,
                            private platform::ui::TableViewDataSource,
                            private platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static inline const QString kStoryboard = QStringLiteral("SettingsStoryboard");
    static inline const QString kIdentifier = QStringLiteral("SettingsTrainerView");
    static inline const QString kCellIdentifier = QStringLiteral("SettingsTrainerViewCell");
    static inline const QString kSelectEvent = QStringLiteral("SETTINGS_TRAINER_SELECT");
    static constexpr int kRowCount = 5;
    static constexpr double kRowHeight = 100;
    // The table never grows past the five rows.
    static constexpr int kMaxTableHeight = 500;

    SettingsTrainerView() = default;
    ~SettingsTrainerView() override;

    // Registers the screen's factory under kStoryboard / kIdentifier (a
    // later registration replaces it).
    static void registerInStoryboard();

    // The trainer type of a row: the row itself for rows 1 to 4, 0 for any
    // other row.
    static std::int32_t getTrainerTypeWithRow(std::int64_t row);
    // Portrait only (orientation value 1).
    static bool shouldAutorotateToInterfaceOrientation(int orientation) { return orientation == 1; }

    std::int32_t trainerType() const { return m_trainerType; }
    void setTrainerType(std::int32_t type) { m_trainerType = type; }
    bool isDirty() const { return m_isDirty; }
    void setIsDirty(bool dirty) { m_isDirty = dirty; }
    platform::ui::TableView *tableView() const { return m_tableView; }
    void setTableView(platform::ui::TableView *table) { m_tableView = table; }
    // Set by the presenter when reached from the workout: the navigation bar
    // is then shown.
    bool launchFromWorkout() const { return m_launchFromWorkout; }
    void setLaunchFromWorkout(bool fromWorkout) { m_launchFromWorkout = fromWorkout; }
    std::int64_t selectedTrainer() const { return m_selectedTrainer; }
    void setSelectedTrainer(std::int64_t row) { m_selectedTrainer = row; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    int numberOfSections(platform::ui::TableView *) override { return 1; }
    int numberOfRowsInSection(platform::ui::TableView *, int) override { return kRowCount; }
    double heightForRowAtIndexPath(platform::ui::TableView *, const platform::ui::IndexPath &) override
    {
        return kRowHeight;
    }
    platform::ui::TableViewCell *cellForRowAtIndexPath(platform::ui::TableView *tableView,
                                                       const platform::ui::IndexPath &indexPath) override;
    std::optional<platform::ui::IndexPath> willSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                                                    const platform::ui::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::ui::TableView *tableView, const platform::ui::IndexPath &indexPath) override;

    void limitTableHeight();

    std::int32_t m_trainerType = 0;
    bool m_isDirty = false;
    QPointer<platform::ui::TableView> m_tableView;
    bool m_launchFromWorkout = false;
    std::int64_t m_selectedTrainer = 0;

    QPointer<platform::ui::ImageView> m_tableBackground;
    QPointer<platform::ui::ImageView> m_screenBackground;
};

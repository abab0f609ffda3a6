#pragma once

#include "tests/app/services/account/LoginManagerTestSupport.h"
#include "tests/app/features/settings/root/SettingsRootTestSupport.h"

#include "app/screenkit/global/GlobalAlertPresenter.h"
#include "app/services/history/WorkoutLogDBManager.h"
#include "app/services/network/AlertPresenter.h"
#include "app/services/sync/SyncWorkoutHelper.h"
#include "app/services/network/PushToken.h"
#include "app/services/network/UrlOpener.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/base/preferences/UserDefaultsExtension.h"
#include "app/features/settings/root/SettingsRow.h"
#include "app/features/settings/root/SettingsView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/network/Reachability.h"
#include "platform/views/ActionSheet.h"

namespace settings_root_test {

class RecordingUrlOpener : public UrlOpener
{
public:
    QList<QUrl> opened;
    bool openURL(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

// The settings screen at the root of a navigation stack in the window, with
// the app's sign-in manager over the local sign-on and API services, online
// unless a test says otherwise, with the URL opener and the
// "NOTIF_WorkoutsChanged" notifications recorded, and the services' alerts
// (a sync's prompt) shown as the launch shows them.
class SettingsScreenTest : public kova::test::LoginManagerTest
{
protected:
    struct Window : SettingsWindowTest
    {
        void TestBody() override {}
    };

    void SetUp() override
    {
        LoginManagerTest::SetUp();
        ui.SetUp();
        platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
        PushToken::setDeviceToken(QString());
        // The store stays open across tests: start without logs.
        WorkoutLogDBManager::sharedManager()->removeAllWorkoutlogs();
        UrlOpener::setCurrent(urls);
        AlertPresenter::setDefault(std::make_shared<GlobalAlertPresenter>());
        platform::NotificationCenter::defaultCenter().addObserver(
            this, SyncWorkoutHelper::kWorkoutsChangedNotification,
            [this](const platform::Notification &) {
                ++workoutsChanged;
                stateAtWorkoutsChanged << SettingsAtAnnouncement{TrainerManager::sharedManager().currentTrainerType(),
                                                                 UserDefaultsExtension::isUseMeters()};
            });
    }
    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        screen.reset();
        ui.TearDown();
        UrlOpener::setCurrent(nullptr);
        AlertPresenter::setDefault(nullptr);
        PushToken::setDeviceToken(QString());
        platform::Reachability::setOverride(std::nullopt);
        LoginManagerTest::TearDown();
    }

    void open()
    {
        screen = std::make_shared<SettingsView>();
        ui.showInNavigation(screen);
    }
    void signInAndLoad()
    {
        restoreSignedIn();
        ASSERT_FALSE(loadUser().has_value());
    }
    platform::ui::TableView *table() const { return screen->tableView(); }
    platform::ui::TableViewCell *cell(int section, int row)
    {
        table()->scrollToRowAtIndexPath({section, row}, platform::ui::TableViewScrollPosition::None, false);
        ui.settle(0.1);
        return table()->cellForRowAtIndexPath({section, row});
    }
    platform::ui::TableViewCell *cell(const platform::ui::IndexPath &place) { return cell(place.section, place.row); }

    // Where a row is, read from the screen's own table (by its title, or
    // the first row of its kind), so a row moved there moves with the tests.
    static platform::ui::IndexPath rowTitled(const QString &title)
    {
        return firstRow([&](const SettingsRow &row) { return row.title == title; }, title);
    }
    static platform::ui::IndexPath rowOfKind(SettingsRow::Kind kind)
    {
        return firstRow([&](const SettingsRow &row) { return row.kind == kind; },
                        QStringLiteral("of kind %1").arg(int(kind)));
    }
    void tapRow(const QString &title)
    {
        const platform::ui::IndexPath place = rowTitled(title);
        ui.tapRow(table(), place.section, place.row);
    }
    // The switch of the row titled `title` as it is now: the table rebuilds
    // its cells (a screenshot's keyboard check does), so a switch is looked
    // up again after anything that may have rebuilt them, never kept.
    platform::ui::Switch *switchTitled(const QString &title)
    {
        platform::ui::TableViewCell *row = cell(rowTitled(title));
        return row ? qobject_cast<platform::ui::Switch *>(row->accessoryView()) : nullptr;
    }
    static platform::ui::IndexPath firstRow(const std::function<bool(const SettingsRow &)> &matches,
                                            const QString &what)
    {
        for (int section = SettingsView::AccountSection; section <= SettingsView::SupportSection; ++section) {
            const QList<SettingsRow> &rows = SettingsView::rowsOf(section);
            for (int row = 0; row < rows.size(); ++row)
                if (matches(rows.at(row)))
                    return {section, row};
        }
        ADD_FAILURE() << "no settings row " << what.toStdString();
        return {0, 0};
    }
    // Waits for the network and what it starts on the main thread.
    bool waitFor(const std::function<bool()> &done)
    {
        const bool ok = kova::test::waitUntil(done);
        ui.settle();
        return ok;
    }
    // The sheet on screen, or null.
    static platform::ui::ActionSheet *visibleSheet()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            for (auto *sheet : widget->findChildren<platform::ui::ActionSheet *>())
                if (sheet->isVisible())
                    return sheet;
        return nullptr;
    }
    void chooseInSheet(const QString &title)
    {
        platform::ui::ActionSheet *sheet = visibleSheet();
        ASSERT_NE(sheet, nullptr);
        for (int i = 0; i <= sheet->numberOfButtons(); ++i) { // the cancel button comes last
            if (sheet->buttonTitleAtIndex(i) == title) {
                ASSERT_TRUE(kova::test::pressAtItsPlace(sheet->buttonAtIndex(i)));
                ui.settle();
                return;
            }
        }
        ADD_FAILURE() << "no sheet button " << title.toStdString();
    }
    int logCount() const { return int(WorkoutLogDBManager::sharedManager()->getAllWorkoutLogs().size()); }
    void addLogs(int count)
    {
        auto store = WorkoutLogDBManager::sharedManager();
        for (int i = 0; i < count; ++i)
            ASSERT_FALSE(store->saveWorkoutLog(store->newAndSaveWorkoutLogByIndex(i)).has_value());
    }

    Window ui;
    std::shared_ptr<SettingsView> screen;
    std::shared_ptr<RecordingUrlOpener> urls = std::make_shared<RecordingUrlOpener>();
    int workoutsChanged = 0;
    // What the tabs redrawing on "NOTIF_WorkoutsChanged" would read.
    struct SettingsAtAnnouncement
    {
        qint32 trainerType;
        bool metric;
        bool operator==(const SettingsAtAnnouncement &) const = default;
    };
    QList<SettingsAtAnnouncement> stateAtWorkoutsChanged;
};

} // namespace settings_root_test

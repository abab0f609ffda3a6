/*
 * Gives the trainer list tests a fixture that runs the list screen in a window with time, audio
 * and analytics under the test's control. SetUp installs recorders in app-wide singletons, and
 * TearDown has to take them out again because their callbacks point into the fixture. A test calls
 * open first, since the list exists only from then on, then taps rows and reads back ticks, logged
 * events, notification counts and the plays of introduction clips. Two free functions save a
 * widget's picture and read colours from a picture.
 */
#pragma once

#include "tests/app/services/coaching/AudioTestSupport.h"
#include "tests/support/TempHome.h"

#include "app/services/EventLogger.h"
#include "app/services/coaching/AudioController.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/features/workout/trainersettings/SettingsTrainerView.h"
#include "app/features/workout/trainersettings/TrainerTableViewCell.h"
#include "app/program/startup/kovaAppDelegate.h"

#include "platform/audio/AudioSession.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/views/ImageView.h"
#include "tests/support/Screenshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace trainersettings_test {

struct LoggedEvent
{
    QString name;
    QVariantMap parameters;
};

// The plain trainer list pushed onto a navigation stack in a 320 x 568
// window, on the manual clock, with the app's audio controller over fake
// file players (every trainer's introduction registered, as at launch), the
// analytics events recorded and the two trainer notifications counted.
class TrainerListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        kova::test::resetAppData();
        platform::audio::AudioSession::sharedInstance().reset();
        audio = std::make_shared<AudioController>();
        kovaAppDelegate::shared().setAudCtrl(audio);
        TrainerManager::sharedManager().registerTrainerIntroAudio(audio.get());
        // The sink captures this, so it must not outlive the fixture; TearDown replaces it with
        // null.
        EventLogger::setSink([this](const QString &name, const QVariantMap &parameters) {
            events.push_back({name, parameters});
        });
        auto &center = platform::NotificationCenter::defaultCenter();
        center.addObserver(this, TrainerManager::kTrainerTypeChangedNotification,
                           [this](const platform::Notification &) { ++typeChanges; });
        center.addObserver(this, TrainerManager::kTrainerReskinNotification,
                           [this](const platform::Notification &) { ++reskins; });
        window.resize(platform::ui::Window::designSize());
    }
    void TearDown() override
    {
        // Both observers are filed under this, so one call removes them; posts made while the
        // screen is taken down no longer change the counts.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        window.setRootViewController(nullptr);
        navigation.reset();
        list.reset();
        // Runs work still queued by the closing screen while the sink and the audio controller are
        // in place.
        settle();
        EventLogger::setSink(nullptr);
        kovaAppDelegate::shared().setAudCtrl(nullptr);
        audio.reset();
    }

    // Opens the list with trainer `current` chosen.
    void open(std::int32_t current)
    {
        TrainerManager::sharedManager().setCurrentTrainerType(current);
        // Drops any change counted while choosing the trainer above, so the count covers only what
        // happens from opening the list on.
        typeChanges = 0;
        // A plain screen sits at the bottom of the stack so that leave has something to pop back
        // to.
        navigation =
            std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        list = std::make_shared<SettingsTrainerView>();
        navigation->pushViewController(list, false);
        settle();
    }
    void leave()
    {
        navigation->popViewControllerAnimated(false);
        settle();
    }
    void settle(double seconds = 0.5)
    {
        // Queued events go first so that timers they start are on the manual clock before it
        // advances; the second pass delivers what those timers post.
        QCoreApplication::processEvents();
        clock.clock.advance(seconds);
        QCoreApplication::processEvents();
    }
    void tapRow(int row)
    {
        // The row's rectangle is in content coordinates, so the scroll offset is taken off to get
        // a point in the table: a row centred at y 600 with the table scrolled by 200 is clicked
        // at y 400. The row must be within the visible part.
        platform::ui::TableView *table = list->tableView();
        const QPoint centre =
            table->rectForRowAtIndexPath({0, row}).center().toPoint() - table->contentOffset().toPoint();
        QTest::mouseClick(table, Qt::LeftButton, {}, centre);
        settle(0.1);
    }
    TrainerTableViewCell *row(int r) const
    {
        // Null when the table gives no cell for the row or one of another class; tickedRows counts
        // such a row as unticked.
        return qobject_cast<TrainerTableViewCell *>(list->tableView()->cellForRowAtIndexPath({0, r}));
    }
    // The rows that show their tick, top to bottom.
    QList<int> tickedRows() const
    {
        QList<int> ticked;
        for (int r = 0; r < SettingsTrainerView::kRowCount; ++r) {
            if (const TrainerTableViewCell *cell = row(r); cell && cell->checkImg()->isVisibleTo(cell))
                ticked.append(r);
        }
        return ticked;
    }
    // The players of the introduction clips of a trainer, in creation order.
    std::vector<std::shared_ptr<kova::test::FakeAudioPlayer>> introPlayers(std::int32_t type) const
    {
        const QString prefix =
            TrainerManager::sharedManager().trainerWithType(type)->getAudioPrefix() + QStringLiteral("intro_");
        std::vector<std::shared_ptr<kova::test::FakeAudioPlayer>> found;
        for (const auto &player : players.created) {
            if (player->fileName().startsWith(prefix))
                found.push_back(player);
        }
        return found;
    }
    int introPlays(std::int32_t type) const
    {
        int plays = 0;
        for (const auto &player : introPlayers(type))
            plays += player->playCount;
        return plays;
    }

    // Members are destroyed in reverse order, so the clock and the fake player factory outlive the
    // audio controller, window and screens declared after them.
    platform::ScopedManualClock clock;
    kova::test::FakePlayerFactory players;
    std::shared_ptr<AudioController> audio;
    platform::ui::Window window;
    std::shared_ptr<platform::ui::NavigationController> navigation;
    std::shared_ptr<SettingsTrainerView> list;
    std::vector<LoggedEvent> events;
    int typeChanges = 0;
    int reskins = 0;
};

// Renders a widget offscreen into the build folder, for people to look at.
inline QImage saveShot(QWidget &widget, const QString &name)
{
    const QString path = QStringLiteral(KOVA_WORKOUT_SCREENSHOT_DIR) + QLatin1Char('/') + name;
    return kova::test::saveScreenshot(widget, path);
}

// The colour at a point of a shot, in points.
inline QColor pixelAt(const QImage &shot, QPoint point)
{
    // A shot at ratio 2 holds four pixels per point, so point (10, 20) is read at pixel (20, 40).
    // The cast expects a whole ratio.
    const int scale = int(shot.devicePixelRatio());
    return shot.pixelColor(point.x() * scale, point.y() * scale);
}

} // namespace trainersettings_test

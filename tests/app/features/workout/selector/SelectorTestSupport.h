/*
 * Opens the trainer selector in either of its two modes and plays the user's part on it.
 * SelectorTest swaps the video and sound factories for fakes, moves a finger over the carousel
 * with mouse events and manual time, and ends videos on request, while HostScreen counts what the
 * selector asks of its delegate. A test calls openForWorkout() or openForSettings() first, because
 * the accessors and drag() go through the selector those create.
 */
#pragma once

#include "tests/app/services/coaching/AudioTestSupport.h"
#include "tests/support/TempHome.h"

#include "app/services/coaching/TrainerData.h"
#include "app/services/coaching/TrainerManager.h"
#include "app/features/workout/selector/TrainerSelectorCollectionViewCell.h"
#include "app/features/workout/selector/TrainerSelectorCollectionViewFlowLayout.h"
#include "app/features/workout/selector/TrainerSelectorProtocol.h"
#include "app/features/workout/selector/TrainerSelectorViewController.h"

#include "platform/app/Application.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/video/MovieSource.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace selector_test {

// A trainer video the test ends by hand.
class FakeMovie final : public platform::video::MovieSource
{
public:
    using MovieSource::MovieSource;
    void cancelProcessing() override { cancelled = true; }
    // Nothing else in this fake ends the movie: decoding never starts, and cancelling only sets a
    // flag.
    void finish() { endProcessing(); }
    bool cancelled = false;

protected:
    void startDecoding() override {}
};

// The workout screen's side of the selector in start mode.
class HostScreen : public platform::ui::ViewController, public TrainerSelectorProtocol
{
public:
    // Counts the request and leaves the selector in place, so a test can see repeated calls.
    void cancelTrainerSelector() override { ++cancels; }
    void goToWorkoutSettingspage() override { ++settingsPages; }
    void startWorkout() override { ++starts; }
    int cancels = 0;
    int settingsPages = 0;
    int starts = 0;
};

// A selector in a 320 x 568 window on the manual clock, with fake videos
// and sounds, five trainers and trainer 3 current.
class SelectorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        kova::test::resetAppData();
        // Each movie is returned to the selector and also kept here in order of creation, so
        // movies.back() is the newest. The factory holds `this`, so TearDown has to remove it.
        platform::video::setMovieFactory([this](const QUrl &url) {
            auto movie = std::make_shared<FakeMovie>(url);
            movies.push_back(movie);
            return movie;
        });
        platform::audio::setAudioPlayerFactory([](const QUrl &url, platform::Error *) {
            return std::make_shared<kova::test::FakeAudioPlayer>(url, true);
        });
        // Set before the observer is added, so this change is not counted in typeChanges.
        TrainerManager::sharedManager().setCurrentTrainerType(3);
        platform::NotificationCenter::defaultCenter().addObserver(
            this, TrainerManager::kTrainerTypeChangedNotification,
            [this](const platform::Notification &) { ++typeChanges; });
        window.resize(320, 568);
    }
    void TearDown() override
    {
        // Goes first, so that nothing posted during teardown reaches the counter.
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        window.setRootViewController(nullptr);
        selector.reset();
        // Runs work left over from closing the screens while the fake factories are still
        // installed.
        settle();
        platform::video::setMovieFactory(nullptr);
        platform::audio::setAudioPlayerFactory(nullptr);
        // Shared by the whole process, so a test that sent the app to the background must not
        // affect the next.
        platform::Application::shared().setApplicationState(platform::ApplicationState::Active);
    }

    // Start mode: laid over the host's whole view as a child screen.
    void openForWorkout()
    {
        host = std::make_shared<HostScreen>();
        window.setRootViewController(host);
        window.makeKeyAndVisible();
        selector = std::make_shared<TrainerSelectorViewController>();
        // Set before embedding, so the delegate is in place for anything the selector does as it
        // appears.
        selector->setDelegate(host);
        host->embedChildViewController(selector, host->view()->rect());
        settle();
    }
    // Settings mode: pushed onto the options' navigation stack.
    void openForSettings()
    {
        navigation = std::make_shared<platform::ui::NavigationController>(
            std::make_shared<platform::ui::ViewController>());
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        selector = std::make_shared<TrainerSelectorViewController>();
        // Set before the push, so the mode is known by the time the screen is shown.
        selector->setIsForWorkoutSettings(true);
        navigation->pushViewController(selector, false);
        settle();
    }
    // Lets queued work run and animations end.
    void settle(double seconds = 0.6)
    {
        // Queued work runs first so that animations it starts get the full time; the second pass
        // handles what the clock set off.
        QCoreApplication::processEvents();
        clock.clock.advance(seconds);
        QCoreApplication::processEvents();
    }

    platform::ui::CollectionView *carousel() const { return selector->trainerCollectionView(); }
    TrainerSelectorCollectionViewFlowLayout *layout() const { return selector->flowLayout(); }
    // Distance between the left edges of neighbouring cards, which is how far the carousel scrolls
    // for one trainer.
    double page() const { return selector->cellWidth() + TrainerSelectorViewController::kCardSpacing; }
    TrainerSelectorCollectionViewCell *card(int item) const
    {
        // The cast is unchecked, so the carousel's cells must be of this class; a null cell stays
        // null.
        return static_cast<TrainerSelectorCollectionViewCell *>(carousel()->cellForItemAtIndexPath({0, item}));
    }
    std::int32_t currentType() const { return TrainerManager::sharedManager().currentTrainerType(); }

    // A finger moving `dx` points across the carousel in steps of a frame,
    // lifted at once (a flick) or after resting a moment.
    void drag(int dx, bool restBeforeLifting, int steps = 6)
    {
        // Starts near the edge opposite to the movement, to leave room inside the 320-point
        // window: -200 runs from 300 to 100, and 200 from 20 to 220.
        const QPoint start(dx < 0 ? 300 : 20, 200);
        QTest::mousePress(carousel(), Qt::LeftButton, {}, start);
        for (int i = 1; i <= steps; ++i) {
            clock.clock.advance(1.0 / 60);
            // Multiplying before dividing keeps rounding from adding up: with dx -100 and 6 steps
            // the first move is at -16 and the last exactly at -100.
            QTest::mouseMove(carousel(), start + QPoint(dx * i / steps, 0));
        }
        // Time passes without a move, so the finger is at rest when it lifts.
        if (restBeforeLifting)
            clock.clock.advance(0.3);
        QTest::mouseRelease(carousel(), Qt::LeftButton, {}, start + QPoint(dx, 0));
    }
    // Ends the introduction video now playing on the centre card.
    void endCentreVideo()
    {
        ASSERT_FALSE(movies.empty());
        // Takes the newest movie to be the centre card's, so call this before another card has
        // created one.
        movies.back()->finish();
        settle();
    }

    // Declared first, so it is in place before the window and screens and outlives them.
    platform::ScopedManualClock clock;
    platform::ui::Window window;
    std::shared_ptr<HostScreen> host;
    std::shared_ptr<platform::ui::NavigationController> navigation;
    std::shared_ptr<TrainerSelectorViewController> selector;
    std::vector<std::shared_ptr<FakeMovie>> movies;
    int typeChanges = 0;
};

} // namespace selector_test

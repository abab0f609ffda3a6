/*
 * Gives the Events screen tests one fixture that fixes their surroundings, opens the tab in a real
 * window and drives it with synthetic mouse input. SetUp replaces the process-wide network,
 * location, geocoder and trainer state, and TearDown puts that state back, so tests sharing the
 * process don't affect one another. A test adjusts those settings first, calls openTab, and then
 * uses the page accessors, which dereference the tab openTab creates. Time comes from the
 * inherited test clock: animations and timed work move on when a helper such as settle advances
 * it.
 */
#pragma once

#include "app/services/coaching/TrainerManager.h"
#include "app/services/events/GPSLocationPicker.h"
#include "app/features/events/screens/KovaEventHeaderView.h"
#include "app/features/events/screens/KovaEventListViewController.h"
#include "app/features/events/screens/KovaFavoriteEventListViewController.h"
#include "app/features/events/screens/SearchViewController.h"
#include "app/screenkit/widgets/RefreshTableView.h"
#include "app/screenkit/widgets/SegmentedViewController.h"
#include "tests/app/services/events/EventClientTestSupport.h"
#include "tests/support/PressAtPlace.h"
#include "tests/support/ScriptedPositionSource.h"

#include "platform/location/LocationAuthorization.h"
#include "platform/location/LocationManager.h"
#include "platform/network/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/views/AlertView.h"
#include "tests/support/Screenshot.h"
#include "tests/app/screenkit/shell/AppBarTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTest>

namespace kova::test {

// A reverse geocoder the screen tests answer with one fixed place.
class TabPlaceGeocoder : public platform::ReverseGeocoder
{
public:
    // While empty, lookups fail with a geocoder error, so a test that needs a named place must set
    // it before the screen asks.
    std::optional<platform::Placemark> place;
    int asked = 0;
    // Completion runs before the call returns, so callers see the answer synchronously and there
    // is no pending request to wait for.
    void reverseGeocodeLocation(const platform::Location &, Completion completion) override
    {
        ++asked;
        if (place)
            completion({*place}, std::nullopt);
        else
            completion({}, platform::Error::make(kGeocoderErrorDomain, 8, QString()));
    }
};

// The event stand-in behind a signed-out app, online, with location access
// denied unless a test says otherwise and no positioning source; the Events
// tab is opened in the app's window inside its navigation controller.
class EventsTabTest : public EventClientTest
{
protected:
    // The bars the program shows: the current trainer's, as the launch themes them.
    kova::test::ScopedAppBarTheme appBars;
    // Declared after the bar theme, so the theme is already in place when the window is built, and
    // before the controllers, which are therefore destroyed ahead of it.
    platform::ui::Window window;
    std::shared_ptr<platform::ui::NavigationController> navigation;
    std::shared_ptr<SearchViewController> tab;
    std::shared_ptr<TabPlaceGeocoder> geocoder = std::make_shared<TabPlaceGeocoder>();

    void SetUp() override
    {
        // The base fixture goes first here and last in TearDown, so the overrides below live
        // entirely within its lifetime.
        EventClientTest::SetUp();
        platform::Reachability::setOverride(platform::Reachability::ReachableViaWiFi);
        platform::LocationAuthorization::reset();
        platform::LocationAuthorization::setStatus(platform::LocationAuthorizationStatus::denied);
        platform::LocationManager::usePositionSourceForTests(
            [](QObject *parent) -> QGeoPositionInfoSource * { return new ScriptedPositionSource(parent); });
        platform::ReverseGeocoder::setCurrent(geocoder);
        TrainerManager::sharedManager().setCurrentTrainerType(0);
        // Helpers and tests click at fixed points such as x = 160, so the window needs a known
        // size.
        window.resize(platform::ui::Window::designSize());
        window.show();
    }

    void TearDown() override
    {
        // Alerts are closed without animation before the screens go, so none stays visible for the
        // next test.
        for (auto *alert : platform::ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        GPSLocationPicker::shareGPSLocationPicker().stop();
        // The window gives up its root before the fixture drops its own references. The settle
        // that follows runs leftover work while the test geocoder and overrides are still
        // installed.
        window.setRootViewController(nullptr);
        navigation.reset();
        tab.reset();
        settle();
        TrainerManager::sharedManager().setCurrentTrainerType(0);
        platform::ReverseGeocoder::setCurrent(nullptr);
        platform::LocationManager::usePositionSourceForTests(std::nullopt);
        platform::LocationAuthorization::reset();
        platform::Reachability::setOverride(std::nullopt);
        EventClientTest::TearDown();
    }

    // Lets animations end and queued work run.
    void settle()
    {
        // Advances the clock 1.5 seconds in three steps of 0.5. Events are processed after each
        // step, so work queued in one round can run in the next.
        for (int round = 0; round < 3; ++round) {
            clock.clock.advance(0.5);
            QCoreApplication::processEvents();
        }
    }
    // Moves the clock 0.05 seconds before each check, so timed work progresses while waiting.
    // Callers must test the result, since it carries whether the condition was met.
    bool settleUntil(const std::function<bool()> &done)
    {
        return waitUntil([&] {
            clock.clock.advance(0.05);
            return done();
        });
    }

    // Starts from default settings and saves the whole object, so anything `edit` leaves alone is
    // stored as its default and not merged with what was saved earlier.
    void storeSettings(const std::function<void(MovaraSearchSettings &)> &edit)
    {
        MovaraSearchSettings settings;
        edit(settings);
        MovaraSearchSettings::saveSearchSettings(settings);
    }

    SearchViewController &openTab()
    {
        // The fixture keeps its own reference to the tab, which is what the page accessors below
        // read; calling them before this point would dereference null.
        tab = std::make_shared<SearchViewController>();
        navigation = std::make_shared<platform::ui::NavigationController>(tab);
        window.setRootViewController(navigation);
        settle();
        return *tab;
    }

    KovaEventListViewController &allPage() { return *tab->eventListViewController(); }
    KovaFavoriteEventListViewController &favoritesPage() { return *tab->favoriteEventListViewController(); }
    RefreshTableView &allTable() { return *allPage().searchResultsTableView(); }

    qsizetype feedCount() const { return eventRequests(QStringLiteral("/feed")).size(); }

    // Waits for the All page to show `count` rows or more after a query.
    bool waitForRows(int count)
    {
        // Rows alone are not enough, because old rows can still be listed during a refresh. With a
        // count of 0, only the end of the refresh matters.
        return settleUntil([&] { return allPage().events().size() >= count && !allTable().isRefreshing(); });
    }

    QStringList shownIds()
    {
        QStringList ids;
        for (const MovaraEventPtr &event : allPage().events())
            ids << event->assetId;
        return ids;
    }

    // Clicks the middle of `target` through the window, at whatever widget
    // the window has there.
    void tapThroughWindow(QWidget *target, QPoint at = QPoint(-1, -1))
    {
        // A failed ASSERT leaves this helper but not the calling test, which goes on to its next
        // statement. A negative x selects the target's centre.
        ASSERT_NE(target, nullptr);
        if (at.x() < 0)
            at = target->rect().center();
        const QPoint inWindow = target->mapTo(&window, at);
        QWidget *hit = window.childAt(inWindow);
        // childAt returns the deepest widget at the point, so a child of the target is accepted as
        // well. Anything else there, or nothing at all, fails the check.
        ASSERT_TRUE(hit == target || target->isAncestorOf(hit)) << "something covers the control";
        // The event goes to the widget actually hit, so the point must be converted to that
        // widget's coordinates.
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(&window, inWindow));
        settle();
    }

    // A finger dragged down from the top of `surface` and held there, the
    // clock moving between the moves so the drag has a speed.
    void pullDown(QWidget *surface)
    {
        // Twelve moves of 20 pixels take y from 40 to 280. At 0.02 seconds a move that is 240
        // pixels in 0.24 seconds, or 1000 pixels a second.
        const QPoint from(160, 40);
        QTest::mousePress(surface, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 12; ++i) {
            clock.clock.advance(0.02);
            QTest::mouseMove(surface, from + QPoint(0, 20 * i));
        }
    }
    // Lets go at (160, 280), exactly where pullDown's last move ended, so the release adds no
    // further travel.
    void releasePull(QWidget *surface) { QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(160, 280)); }

    void dismissAlertsTitled(const QString &title)
    {
        // The matching alerts are collected before the first press, so closing one does not
        // disturb the loop. Having no match is not a failure.
        for (auto *alert : tabAlertsTitled(title))
            EXPECT_TRUE(kova::test::pressAtItsPlace(alert->buttonAtIndex(0)));
        settle();
    }

    static QList<platform::ui::AlertView *> tabAlertsTitled(const QString &title)
    {
        QList<platform::ui::AlertView *> found;
        for (auto *alert : platform::ui::AlertView::visibleAlerts()) {
            if (alert->title() == title)
                found << alert;
        }
        return found;
    }

    QImage saveEventsShot(const QString &name)
    {
        const QString path = QStringLiteral(KOVA_EVENTS_SCREENSHOT_DIR) + QLatin1Char('/') + name;
        return kova::test::saveScreenshot(window, path);
    }
};

} // namespace kova::test

/*
 * Tests one page of the pager on its own, without a store or a pager around it. A cell makes the
 * page for a type, 1 with a map and 0 without a route, and the tests then feed the page a
 * dictionary or a route and read its views. The cell keeps the same page when its type changes, so
 * much of the work here is to show that nothing of the previous log is left. Animations and timers
 * run on a manual clock, so a test has to advance it before it looks at their result.
 */
#include "app/screenkit/route/GPSRouteGenerator.h"
#include "app/services/history/GpsRoutePoint.h"
#include "app/features/history/pager/WorkoutLogDetailCollectionViewCell.h"
#include "app/features/history/pager/WorkoutLogGPSView.h"
#include "platform/dispatch/ManualClock.h"
#include "platform/map/MapView.h"
#include "platform/views/Button.h"

#include <QCoreApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// A page as the pager's cell makes it, at the design size.
class LogViews : public ::testing::Test
{
protected:
    // Starts with type 1, the page with a map; tests for a log without a route switch the same
    // cell to type 0 afterwards.
    LogViews()
    {
        cell.resize(320, 568);
        cell.initializeLogViewForType(1);
        page = cell.gpsView();
    }
    // Makes 20 points that climb steadily in latitude and zigzag in longitude: point 4 lies 0.004
    // degrees north and 0.001 degrees east of the start. Two routes differ only in their latitude,
    // so they give the same number of overlays.
    static std::shared_ptr<GPSRouteGenerator> route(double latitude)
    {
        GPSRouteGenerator::PointList points;
        QList<GpsRoutePoint> routePoints;
        for (int i = 0; i < 20; ++i) {
            GpsRoutePoint point;
            point.latitude = latitude + i * 0.001;
            point.longitude = 13.4 + (i % 3) * 0.001;
            point.gpsStatus = 2;
            routePoints << point;
        }
        return GPSRouteGenerator::initWithPoints(GPSRouteGenerator::pointsFromRoutePoints(routePoints), {});
    }

    // Declared before the cell, so it is in place when the views are made and is destroyed only
    // after them.
    platform::ScopedManualClock clock;
    WorkoutLogDetailCollectionViewCell cell;
    // Points into the cell, which owns the page; it stays valid because the cell keeps one view
    // for its whole life.
    WorkoutLogGPSView *page = nullptr;
};

struct InfoCase
{
    const char *name;
    QVariantMap info;
    const char *likes;
    const char *comments;
    const char *message;
    bool badge;
};

class LogViewTexts : public LogViews, public ::testing::WithParamInterface<InfoCase>
{
};

// The badge only marks a best log; its text stays hidden until the badge is tapped, also for the
// case that is a best log.
TEST_P(LogViewTexts, ShowsTheDictionaryWithItsDefaults)
{
    const InfoCase &c = GetParam();
    page->showStatisticInfo(c.info);
    EXPECT_EQ(page->totalLikesNumLabel()->text(), QString::fromUtf8(c.likes));
    EXPECT_EQ(page->totalCommentsNumLabel()->text(), QString::fromUtf8(c.comments));
    EXPECT_EQ(page->logMessageLabel()->text(), QString::fromUtf8(c.message));
    EXPECT_EQ(!page->bestBadgeView()->isHidden(), c.badge);
    EXPECT_TRUE(page->bestTintView()->isHidden());
}

// A missing count reads as a dash, which keeps it apart from a known "0", and a missing message as
// an empty text. The badge follows isBestLog alone: with false it stays hidden although a
// description is given.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogViewTexts,
    ::testing::Values(
        InfoCase{"NoCountsNoMessage", {{"totoalDistance", "3.10"}}, "-", "-", "", false},
        InfoCase{"CountsAndMessage",
                 {{"totalLike", "99+"}, {"totalComment", "0"}, {"message", "Felt strong"}},
                 "99+",
                 "0",
                 "Felt strong",
                 false},
        InfoCase{"BestLog", {{"isBestLog", true}, {"bestDescription", "Best Distance!"}}, "-", "-", "", true},
        InfoCase{"NotBest", {{"isBestLog", false}, {"bestDescription", "Best Pace!"}}, "-", "-", "", false}),
    [](const auto &info) { return std::string(info.param.name); });

// The best text shows for 2 seconds after the last tap on the badge.
TEST_F(LogViews, TheBestTextShowsForTwoSecondsAfterTheLastTap)
{
    page->showStatisticInfo({{"isBestLog", true}, {"bestDescription", "Best Pace & Distance!"}});
    page->bestBadgeClicked();
    EXPECT_FALSE(page->bestTintView()->isHidden());
    EXPECT_EQ(page->bestTintLabel()->text(), QStringLiteral("Best Pace & Distance!"));
    clock.clock.advance(1.5);
    page->bestBadgeClicked();
    // 3.0 seconds after the first tap but only 1.5 after the second, so the text must still be
    // there; a timer left over from the first tap would have hidden it. The next 0.6 make it 2.1
    // seconds.
    clock.clock.advance(1.5);
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->bestTintView()->isHidden());
    clock.clock.advance(0.6);
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->bestTintView()->isHidden());
}

// The four setters take an action and must not run it. Each action adds its own word, so the final
// list also shows that no button is wired to another one's action.
TEST_F(LogViews, ActionsAreStoredAndRunOnlyOnTaps)
{
    QStringList ran;
    page->editDistanceButtonClicked([&] { ran << "distance"; });
    page->editMessageButtonClicked([&] { ran << "message"; });
    page->likeButtonClicked([&] { ran << "likes"; });
    page->commentButtonClicked([&] { ran << "comments"; });
    EXPECT_TRUE(ran.isEmpty());
    page->editDistanceBtn()->click();
    page->editMessageBtn()->click();
    page->likeBtn()->click();
    page->commentBtn()->click();
    EXPECT_EQ(ran, QStringList({"distance", "message", "likes", "comments"}));
}

// The cell had a map page before, so this also shows that switching to type 0 hides the map and
// its zoom button again.
TEST_F(LogViews, APageWithoutARouteShowsThePanelAndDrawsNothing)
{
    cell.initializeLogViewForType(0);
    EXPECT_FALSE(page->isShowingMap());
    EXPECT_FALSE(page->noGPSView()->isHidden());
    EXPECT_TRUE(page->routeMapView()->isHidden());
    EXPECT_TRUE(page->zoomBtn()->isHidden());
    EXPECT_EQ(page->shownOverlayCount(), 0);
    // Other values change nothing; the cell keeps its one view.
    cell.initializeLogViewForType(7);
    EXPECT_FALSE(page->isShowingMap());
    EXPECT_EQ(cell.gpsView(), page);
}

TEST_F(LogViews, ZoomTwiceRestoresTheLayoutAndTheZoomInImage)
{
    page->showGPSRouteWithRouteGenerator(route(52.5));
    // The heights are taken before the first click, so the layout after the second can be compared
    // with the real start and not with fixed numbers.
    const int bottomHeight = page->bottomView()->height();
    const int mapHeight = page->routeMapView()->height();
    page->zoomBtn()->click();
    // Longer than the zoom animation takes, so the sizes below are the final ones.
    clock.clock.advance(1.0);
    EXPECT_TRUE(page->isMapExpanded());
    // The constraint is negative and proportional to the page's height of 568; the second zoom has
    // to bring it back to 0.
    EXPECT_DOUBLE_EQ(page->paceDetailViewConstraint(), -(568 * WorkoutLogGPSView::kPaceDetailMultiplier));
    EXPECT_TRUE(page->bottomView()->isHidden());
    EXPECT_GT(page->routeMapView()->height(), mapHeight);
    EXPECT_EQ(page->zoomBtn()->imageForState(platform::ui::ControlStateNormal), platform::ui::Image::named(WorkoutLogGPSView::kZoomOutImage));
    page->zoomBtn()->click();
    clock.clock.advance(1.0);
    EXPECT_FALSE(page->isMapExpanded());
    EXPECT_DOUBLE_EQ(page->paceDetailViewConstraint(), 0.0);
    EXPECT_FALSE(page->bottomView()->isHidden());
    EXPECT_EQ(page->bottomView()->height(), bottomHeight);
    EXPECT_EQ(page->zoomBtn()->imageForState(platform::ui::ControlStateNormal), platform::ui::Image::named(WorkoutLogGPSView::kZoomInImage));
}

// A reused page shows only its new log's route.
TEST_F(LogViews, AReusedPageClearsTheRouteItShowedBefore)
{
    page->showGPSRouteWithRouteGenerator(route(52.5));
    const qsizetype overlays = page->shownOverlayCount();
    ASSERT_GT(overlays, 0);
    page->showGPSRouteWithRouteGenerator(route(48.1));
    // The second route has the same shape, so an equal count means it replaced the first; routes
    // that pile up would give twice as many.
    EXPECT_EQ(page->shownOverlayCount(), overlays);
    // Asks the map itself as well, since the page's own count would not show overlays that it
    // forgot to take off the map.
    EXPECT_EQ(page->routeMapView()->overlays().size(), overlays);
    cell.initializeLogViewForType(0);
    EXPECT_EQ(page->routeMapView()->overlays().size(), 0);
    EXPECT_FALSE(page->gpsRouteGenerator());
}

// A page reused for a log without a route shows its bottom area even when
// its previous log's map was enlarged.
TEST_F(LogViews, ANoRoutePageShowsItsBottomAreaAfterAnEnlargedMap)
{
    page->showGPSRouteWithRouteGenerator(route(52.5));
    page->zoomBtn()->click();
    clock.clock.advance(1.0);
    // Makes sure the enlarged state was really reached; otherwise the checks after the switch
    // would pass without testing anything.
    ASSERT_TRUE(page->bottomView()->isHidden());
    cell.initializeLogViewForType(0);
    EXPECT_FALSE(page->isMapExpanded());
    EXPECT_FALSE(page->bottomView()->isHidden());
    EXPECT_EQ(page->bottomView()->height(), WorkoutLogBaseView::kBottomViewHeight);
}

} // namespace
